# One library per folder. A library's headers are reachable as
# "<folder>/<Header>.h" only through an include root of its own in the build
# tree, which holds links to exactly that folder's headers; a target sees the
# roots of the libraries it links and nothing else. An include that crosses a
# layer the wrong way therefore does not compile.
#
#   lootmine_library(<name> <folder> [PUBLIC libs...] [PRIVATE libs...])
function(lootmine_include_root name folder)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${headers})
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${file} SYMBOLIC)
  endforeach()
  set(LOOTMINE_ROOT ${root} PARENT_SCOPE)
endfunction()

function(lootmine_library name folder)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main_[^/]*\\.cpp$")
  lootmine_include_root(${name} ${folder})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${LOOTMINE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# A program from <folder>/main_<name with _ for ->.cpp, in bin/.
function(lootmine_program name folder)
  string(REPLACE "-" "_" stem ${name})
  add_executable(${name} ${CMAKE_SOURCE_DIR}/${folder}/main_${stem}.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()
