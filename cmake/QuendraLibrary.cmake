# quendra_library(<folder> [DEPS ...]): one static library per source folder,
# built from every .cpp under it.
set(QUENDRA_LIBRARIES "" CACHE INTERNAL "")
function(quendra_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(name quendra_${folder})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set(QUENDRA_LIBRARIES ${QUENDRA_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()
