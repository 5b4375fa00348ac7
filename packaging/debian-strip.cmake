# CPack runs this on the installed files before it packs them: every ELF file
# stripped as Debian strips its packages (dh_strip), which also drops the
# compiler's .comment and .note sections.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file ${files})
  if(IS_SYMLINK ${file})
    continue()
  endif()
  file(READ ${file} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  # A shared object keeps the symbols its relocations need.
  set(how --strip-all)
  if(file MATCHES "\\.so$")
    set(how --strip-unneeded)
  endif()
  execute_process(COMMAND ${CPACK_KORVANE_STRIP} ${how} --remove-section=.comment --remove-section=.note ${file}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
