# The layers as libraries. Each library gets an include root of its own in the build tree holding
# one link per area it owns ("data" -> Classes/data, ...). A library sees its own root and the
# roots of what it links PUBLIC, nothing else, so an include that points up a layer
# ("street/StreetLayer.h" from Classes/data) is not found and the build fails. Sources are
# globbed per area: a new file needs no CMake edit.

# trendora_layer(NAME AREAS dir... [PUBLIC lib...] [PRIVATE lib...] [EXTRA_SOURCES file...])
# AREAS are directories relative to the source root; each is reachable as its last path part.
function(trendora_layer name)
  cmake_parse_arguments(L "" "" "AREAS;PUBLIC;PRIVATE;EXTRA_SOURCES" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  set(sources ${L_EXTRA_SOURCES})
  foreach(area ${L_AREAS})
    get_filename_component(area_name ${area} NAME)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${area} ${root}/${area_name} SYMBOLIC)
    file(GLOB_RECURSE area_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${area}/*.cpp)
    list(APPEND sources ${area_sources})
  endforeach()
  if(NOT sources)
    # A layer with no sources yet still builds, so the tree configures at every stage.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/empty_${name}.cpp "")
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/empty_${name}.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()
