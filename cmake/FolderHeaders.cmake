# folder_headers_of_every_target(), called once after every folder has been added:
#   Gives each target the headers of the folder whose CMakeLists.txt declares it,
#   written from the top of the tree ("platform/dos/drives.h"), and no other folder's
#   headers: a library passes its folder on to the targets that link it, an interface
#   library only to them, a program keeps it to itself. So a header of another folder
#   is found only through a link to a target of that folder; the links show the
#   layering and the compiler holds to it. A folder's include root is
#   build/include/FOLDER_NAME, holding the folder as a link to the source folder.
function(folder_headers_of_every_target)
  get_property(folders DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(folder ${folders})
    folder_headers_in(${folder})
  endforeach()
endfunction()

function(folder_headers_in source_folder)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source_folder})
  string(REPLACE "/" "_" name ${folder})
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  if(NOT IS_SYMLINK ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source_folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_property(targets DIRECTORY ${source_folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${target} INTERFACE ${root})
    elseif(type STREQUAL "EXECUTABLE")
      target_include_directories(${target} PRIVATE ${root})
    elseif(type MATCHES "_LIBRARY$")
      target_include_directories(${target} PUBLIC ${root})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${source_folder} PROPERTY SUBDIRECTORIES)
  foreach(folder ${folders})
    folder_headers_in(${folder})
  endforeach()
endfunction()
