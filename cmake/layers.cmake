# vostrel_layer(TARGET FOLDER): the headers of TARGET that sit directly in FOLDER become visible
# as "FOLDER/name.h" to TARGET and to what links it, and to nothing else. Each layer's library
# links only the layers below it, so a header of a layer above is not on its include path and an
# include of it fails to compile. The view is a folder of links in the build tree, made anew at
# each configure; the project's root is on no library's include path.
function(vostrel_layer target folder)
  set(view ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view}/${folder})
  get_target_property(sources ${target} SOURCES)
  get_target_property(directory ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.h$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory} NORMALIZE OUTPUT_VARIABLE header)
    cmake_path(GET header PARENT_PATH parent)
    if(parent STREQUAL "${PROJECT_SOURCE_DIR}/${folder}")
      cmake_path(GET header FILENAME name)
      file(CREATE_LINK ${header} ${view}/${folder}/${name} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${view})
endfunction()
