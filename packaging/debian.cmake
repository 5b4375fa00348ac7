# The install rules and the Debian package: the hack where XScreenSaver looks
# for it, its settings for xscreensaver-settings, the manual, korvane on the
# path, the idle watcher's unit, and the copyright file and changelog Debian asks of every package.
include(GNUInstallDirs)

install(TARGETS korvane RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
# One program: the names on the path are links to the hack, which under the
# name korvane-xscreensaver-setup adds itself to a user's ~/.xscreensaver,
# which no package may edit.
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  foreach(name korvane korvane-xscreensaver-setup)
    file(CREATE_LINK ../${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/korvane \"\${bin}/\${name}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/\${name} -> ../${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/korvane\")
  endforeach()
")
install(FILES korvane.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)

# korvane --idle for the session: a systemd user unit, not enabled (systemd
# reads lib/systemd/user under /usr and /usr/local alike), and an autostart
# file to copy for desktops without systemd user sessions.
install(FILES korvane-idle.service DESTINATION lib/systemd/user)
install(FILES korvane-idle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/korvane)

# The manuals with this version in them, compressed as Debian keeps manuals.
foreach(page korvane.6 korvane-xscreensaver-setup.1)
  configure_file(${page} ${CMAKE_CURRENT_BINARY_DIR}/${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND gzip -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/${page} > ${page}.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${page})
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  list(APPEND manuals ${page}.gz)
endforeach()

# The changelog, Debian's form of CHANGELOG.md's releases.
add_custom_command(OUTPUT changelog.gz
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/debian-changelog.sh ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          ${CPACK_PACKAGE_NAME} ${CPACK_PACKAGE_CONTACT} changelog.gz
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/debian-changelog.sh ${PROJECT_SOURCE_DIR}/CHANGELOG.md VERBATIM)
add_custom_target(korvane_package_docs ALL DEPENDS ${manuals} changelog.gz)

# The copyright file in Debian's machine-readable form, with both licences'
# texts: every line indented by a space, an empty one as " .".
function(korvane_copyright_text file out)
  file(READ ${file} text)
  string(REGEX REPLACE "[ \t\r]+\n" "\n" text "${text}")
  string(STRIP "${text}" text)
  string(REPLACE "\n" "\n " text " ${text}")
  while(text MATCHES "\n \n")
    string(REPLACE "\n \n" "\n .\n" text "${text}")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
set(licence ${PROJECT_SOURCE_DIR}/LICENSE)
set(glyph_licence ${PROJECT_SOURCE_DIR}/docs/NanumGothic-OFL.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${licence} ${glyph_licence})
korvane_copyright_text(${licence} KORVANE_LICENSE_TEXT)
korvane_copyright_text(${glyph_licence} KORVANE_GLYPH_LICENSE_TEXT)
string(REGEX REPLACE "^Copyright \\([cC]\\) " "" KORVANE_COPYRIGHT_HOLDERS "${KORVANE_COPYRIGHT}")
configure_file(copyright.in copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DESCRIPTION "A full-screen animated scene in the style of the VGA era: three star fields, a
spaceship that flies by over a wave-distorted, palette-cycled background, a
bouncing message panel, drifting product pictures and an animated banner. It
runs by itself (korvane) or as a hack of XScreenSaver, with a speed dialog and
a preview.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
# The libraries come from the program itself. The panel's text is built in,
# but the speed dialog's labels are drawn by GTK in a system font, and they
# are Hangul.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum | fonts-noto-cjk | fonts-unfonts-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
# Stripped as Debian strips, and given the size dpkg would give it.
set(CPACK_KORVANE_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/debian-strip.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/debian-size.cmake)
