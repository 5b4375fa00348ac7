# The Windows zip: the saver, stripped (its debug information stays beside it
# in the build, see app/), a read-me with the steps to install, configure,
# test and uninstall it and what the Korean dialog says (UTF-8 with a
# byte-order mark, which its source keeps), and the licences, all as Windows
# text files.
install(TARGETS korvane-scr RUNTIME DESTINATION .)
configure_file(README-windows.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/docs/NanumGothic-OFL.txt NanumGothic-OFL.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
              ${CMAKE_CURRENT_BINARY_DIR}/NanumGothic-OFL.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME korvane-${PROJECT_VERSION}-win32)
