# folder_headers(TARGET)
#   Gives TARGET, and every target that links it, the headers of the folder whose
#   CMakeLists.txt declares it, written from the top of the tree ("platform/dos/drives.h"),
#   and no other folder's headers: a header of another folder is found only through a
#   link to a target of that folder, so the links show the layering and the compiler
#   holds to it. The include root is build/include/FOLDER_NAME, holding the folder as a
#   link to the source folder. An INTERFACE library gives the headers to its users only.
function(folder_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name ${folder})
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  if(NOT IS_SYMLINK ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
