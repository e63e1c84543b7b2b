# Calls go down only: every library of the project has a layer, and a library
# may link only libraries of lower layers (libraries of the same layer are
# rooms side by side and do not link each other). Outside libraries (Qt,
# FFmpeg, SDL) are not ranked.
#
# vconv_layer_violations(<out> RANKS <lib>=<layer>... LINKS <lib>:<linked>...)
# is plain logic, so the rule can be checked on a made-up graph too
# (tests/layers); vconv_check_layers() applies it to the real targets.

function(vconv_layer_violations out)
  cmake_parse_arguments(ARG "" "" "RANKS;LINKS" ${ARGN})
  set(found "")
  foreach(pair IN LISTS ARG_LINKS)
    # Only the first colon parts the two: outside names have their own (Qt6::Core).
    string(FIND "${pair}" ":" colon)
    string(SUBSTRING "${pair}" 0 ${colon} lib)
    math(EXPR after "${colon} + 1")
    string(SUBSTRING "${pair}" ${after} -1 linked)
    set(lib_rank "")
    set(linked_rank "")
    foreach(rank IN LISTS ARG_RANKS)
      string(REPLACE "=" ";" rp "${rank}")
      list(GET rp 0 name)
      list(GET rp 1 value)
      if(name STREQUAL lib)
        set(lib_rank ${value})
      endif()
      if(name STREQUAL linked)
        set(linked_rank ${value})
      endif()
    endforeach()
    if(NOT lib_rank STREQUAL "" AND NOT linked_rank STREQUAL "" AND NOT linked_rank LESS lib_rank)
      list(APPEND found "${lib} (layer ${lib_rank}) links ${linked} (layer ${linked_rank})")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The project's layers, bottom up.
set(VCONV_LAYERS
  vconv_media_core=0
  vconv_media_probe=1 vconv_media_schedule=1
  vconv_media_convert=2 vconv_media_play=2
  vconv_media=3
  vconv_profiles=4
  vconv_items=5
  vconv_preview=6 vconv_cli_core=6
  vconv_shell=7)

function(vconv_check_layers)
  set(links "")
  foreach(rank IN LISTS VCONV_LAYERS)
    string(REPLACE "=" ";" rp "${rank}")
    list(GET rp 0 lib)
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(linked ${lib} LINK_LIBRARIES)
    get_target_property(ilinked ${lib} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS linked ilinked)
      if(l AND NOT l MATCHES "-NOTFOUND$")
        list(APPEND links "${lib}:${l}")
      endif()
    endforeach()
  endforeach()
  vconv_layer_violations(bad RANKS ${VCONV_LAYERS} LINKS ${links})
  if(bad)
    string(REPLACE ";" "\n  " text "${bad}")
    message(FATAL_ERROR "A library links one above it (calls go down only):\n  ${text}")
  endif()
endfunction()
