# SPDX-License-Identifier: MIT
# Debian's hardening flags (dpkg-buildflags, with every hardening feature), as
# the distribution builds its packages: the Debian package is made from a build
# with them. The build type keeps choosing the optimisation and the debug
# information, so -O and -g are left out of what dpkg-buildflags gives.
option(KORVANE_DEBIAN_FLAGS "Build with Debian's hardening flags (dpkg-buildflags), as the package is" OFF)
if(NOT KORVANE_DEBIAN_FLAGS)
  return()
endif()
# _FORTIFY_SOURCE does its checks only in optimised code, and warns without it.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  message(FATAL_ERROR "KORVANE_DEBIAN_FLAGS needs an optimised build type: _FORTIFY_SOURCE works only with -O")
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(korvane_debian_flags kind out)
  # From the source folder, which -ffile-prefix-map then maps.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DPKG_BUILDFLAGS} --get ${kind}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
  if(ARGN)
    list(TRANSFORM flags REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:${ARGN}>:\\1>")
  endif()
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

korvane_debian_flags(CPPFLAGS cpp_flags C,CXX)
korvane_debian_flags(CFLAGS c_flags C)
korvane_debian_flags(CXXFLAGS cxx_flags CXX)
korvane_debian_flags(LDFLAGS link_flags)
add_compile_options(${cpp_flags} ${c_flags} ${cxx_flags})
add_link_options(${link_flags})
