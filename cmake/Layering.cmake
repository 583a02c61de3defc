# write_layering_manifest(), called once after every folder has been added:
#   Writes build/layering/targets.txt, one line a target of ours:
#     NAME|FOLDER|SOURCE,SOURCE...|LINK,LINK...|INTERFACE-LINK,...
#   FOLDER is the folder of the CMakeLists.txt that declares it, from the top of the tree.
#   The test "layering" (cmake/CheckLayering.cmake) reads it with cmake/folder_arrows.txt.
function(write_layering_manifest)
  set(lines "")
  _layering_targets_in(${PROJECT_SOURCE_DIR} lines)
  file(WRITE ${PROJECT_BINARY_DIR}/layering/targets.txt "${lines}")
endfunction()

function(_layering_targets_in source_folder out)
  set(lines "${${out}}")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source_folder})
  get_property(targets DIRECTORY ${source_folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    set(sources "")
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(sources ${target} SOURCES)
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(var sources links interface)
      if(NOT ${var})
        set(${var} "")
      endif()
      # A static library's private links show in its interface as $<LINK_ONLY:x>: linked,
      # but their headers are not passed on, so they are left out there. Other generator
      # expressions name the target inside.
      if(var STREQUAL "interface")
        string(REGEX REPLACE "\\$<LINK_ONLY:[^>]*>" "" ${var} "${${var}}")
      endif()
      string(REGEX REPLACE "\\$<[A-Z_]+:([^>]*)>" "\\1" ${var} "${${var}}")
      string(REPLACE ";" "," ${var} "${${var}}")
    endforeach()
    string(APPEND lines "${target}|${folder}|${sources}|${links}|${interface}\n")
  endforeach()
  get_property(folders DIRECTORY ${source_folder} PROPERTY SUBDIRECTORIES)
  foreach(sub ${folders})
    _layering_targets_in(${sub} lines)
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
