# SPDX-License-Identifier: MIT
# The page: korvane.js and korvane.wasm with index.html, a static site in
# web/ of the build folder. emcc's own HTML page is not used.
set(KORVANE_WEB_DIR ${PROJECT_BINARY_DIR}/web)
# The link options of every program of the page's build: exceptions as
# WebAssembly has them, memory that grows, malloc for the page's script.
set(KORVANE_WEB_LINK_OPTIONS -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sENVIRONMENT=web,node CACHE INTERNAL "the link options of the page's programs")

add_executable(korvane-web korvane-web.cpp SimOptions.cpp SimTrace.cpp)
target_link_libraries(korvane-web PRIVATE korvane_sim_driver korvane_web korvane_shell korvane_forms korvane_images
                                          korvane_glyphs)
korvane_stage_headers(korvane-web app/SimOptions.h app/SimTrace.h)
target_link_options(korvane-web PRIVATE ${KORVANE_WEB_LINK_OPTIONS})
set_target_properties(korvane-web PROPERTIES OUTPUT_NAME korvane SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${KORVANE_WEB_DIR})
add_custom_command(TARGET korvane-web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/korvane-web.html ${KORVANE_WEB_DIR}/index.html
  VERBATIM)
set_property(TARGET korvane-web APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/korvane-web.html)
