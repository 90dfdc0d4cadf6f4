# One static library per folder of src/, each linking only the folders it
# may use (cmake/layer_table.cmake). A library compiles against a view of
# the source tree that holds its own folder and those folders alone, so an
# include that runs up or across does not build.
include(${CMAKE_CURRENT_LIST_DIR}/layer_table.cmake)

# The view of `folder`: a directory of links to the folders it may see.
function(quorvex_layer_view folder out)
  set(view ${CMAKE_BINARY_DIR}/layer-views/${folder})
  file(MAKE_DIRECTORY ${view})
  foreach(visible IN LISTS folder QUORVEX_USES_${folder})
    if(NOT EXISTS ${view}/${visible})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${visible} ${view}/${visible} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${view} PARENT_SCOPE)
endfunction()

set(QUORVEX_LAYER_TARGETS "")
foreach(folder IN LISTS QUORVEX_LAYERS)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
  set(target quorvex_${folder})
  add_library(${target} STATIC ${sources})
  quorvex_layer_view(${folder} view)
  target_include_directories(${target} PRIVATE ${view})
  foreach(used IN LISTS QUORVEX_USES_${folder})
    target_link_libraries(${target} PUBLIC quorvex_${used})
  endforeach()
  list(APPEND QUORVEX_LAYER_TARGETS ${target})
endforeach()

# Everything at once, for the program, the tests, the benchmarks and the tools.
add_library(quorvex_core INTERFACE)
target_link_libraries(quorvex_core INTERFACE quorvex_app)
