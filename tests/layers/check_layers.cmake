cmake_minimum_required(VERSION 3.22)
# The layer rule of cmake/Layers.cmake on made-up graphs: links that go down
# pass; a link up and a link between rooms of one layer are reported.
include(${VCONV_SOURCE_DIR}/cmake/Layers.cmake)

function(expect_violations count)
  vconv_layer_violations(found RANKS ${VCONV_LAYERS} LINKS ${ARGN})
  list(LENGTH found n)
  if(NOT n EQUAL count)
    message(FATAL_ERROR "expected ${count} violations for [${ARGN}], got ${n}: ${found}")
  endif()
endfunction()

# The project's own links, as they stand.
expect_violations(0
  vconv_media_probe:vconv_media_core vconv_media_convert:vconv_media_schedule
  vconv_media_convert:vconv_media_probe vconv_media_play:vconv_media_probe
  vconv_profiles:vconv_media vconv_items:vconv_profiles vconv_shell:vconv_preview
  vconv_cli_core:vconv_items vconv_media_core:Qt6::Core)
# Up: the library start-up calling the encoder, the catalog calling a row.
expect_violations(1 vconv_media_core:vconv_media_convert)
expect_violations(1 vconv_profiles:vconv_items)
# Side by side: the player and the conversion, the window and the command line.
expect_violations(1 vconv_media_play:vconv_media_convert)
expect_violations(1 vconv_cli_core:vconv_preview)
expect_violations(2 vconv_media_probe:vconv_media_schedule vconv_items:vconv_shell vconv_items:vconv_media)
message(STATUS "layer rule: all cases pass")
