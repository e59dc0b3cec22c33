# Warnings for the project's own code, treated as errors.
add_library(gamesift_warnings INTERFACE)
target_compile_options(gamesift_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Werror)

# gamesift_library(NAME SOURCES... [LIBS ...]): one library per subsystem.
function(gamesift_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE gamesift_warnings)
endfunction()
