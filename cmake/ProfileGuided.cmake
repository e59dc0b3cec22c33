# Profile-guided optimisation of release builds (GCC). The tree is first built instrumented in
# pgo-training/ under the build directory, that gamesift reads a file of generated games, and then
# every object of this build is compiled with the profile the run left. The replay's branches
# (pawn or piece, capture or not, printed or not) follow the games, so the compiler lays out the
# common case straight; the program does exactly what it does without the profile.
#
# Included before the targets are made, both by the instrumented build (GAMESIFT_PROFILE_GENERATE
# set to the profile folder) and by a release build; each calls gamesift_finish_profile once its
# targets exist.

if(GAMESIFT_PROFILE_GENERATE)
  # The object paths are mangled into the profile's file names relative to the build directory, so
  # that both builds name each object's profile alike.
  add_compile_options(-fprofile-generate=${GAMESIFT_PROFILE_GENERATE} -fprofile-update=prefer-atomic
                      -fprofile-prefix-path=${PROJECT_BINARY_DIR})
  add_link_options(-fprofile-generate=${GAMESIFT_PROFILE_GENERATE})

  # The training run, again whenever the instrumented program changes.
  function(gamesift_finish_profile)
    set(stamp ${PROJECT_BINARY_DIR}/profile.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DPROFILE=${GAMESIFT_PROFILE_GENERATE}
              -DSAMPLE=${PROJECT_SOURCE_DIR}/data/sample.pgn -DSTAMP=${stamp}
              -P ${PROJECT_SOURCE_DIR}/cmake/ProfileTraining.cmake
      DEPENDS gamesift randgames ${PROJECT_SOURCE_DIR}/data/sample.pgn
              ${PROJECT_SOURCE_DIR}/cmake/ProfileTraining.cmake
      COMMENT "Training run for the profile")
    add_custom_target(profile DEPENDS ${stamp})
  endfunction()
  return()
endif()

include(ExternalProject)
set(gamesift_pgo_dir ${PROJECT_BINARY_DIR}/pgo-training)
set(gamesift_profile ${gamesift_pgo_dir}/profile)

# The instrumented build takes its share of the jobs the build was given: under make it runs as a
# sub-make of the same job server; Ninja runs it in the console pool, on its own.
if(CMAKE_GENERATOR MATCHES "Make")
  set(gamesift_training_build $(MAKE) profile)
else()
  set(gamesift_training_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target profile)
endif()

ExternalProject_Add(pgo_training
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${gamesift_pgo_dir}/build
  STAMP_DIR ${gamesift_pgo_dir}/stamp
  TMP_DIR ${gamesift_pgo_dir}/tmp
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DGAMESIFT_TESTS=OFF -DGAMESIFT_PGO=OFF
             -DGAMESIFT_PROFILE_GENERATE=${gamesift_profile}
             -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
  BUILD_COMMAND ${gamesift_training_build}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)

# An object compiled before the last training keeps the profile it was compiled with: its source
# is unchanged, and so are its counts nearly. A function whose code no longer fits its profile is
# compiled as without one.
add_compile_options(-fprofile-use=${gamesift_profile} -fprofile-partial-training
                    -fprofile-prefix-path=${PROJECT_BINARY_DIR} -Wno-missing-profile
                    -Wno-coverage-mismatch)

# Makes every target of dir and the folders below it wait for the training run.
function(gamesift_wait_for_profile dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE|MODULE_LIBRARY)$")
      add_dependencies(${t} pgo_training)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    gamesift_wait_for_profile(${d})
  endforeach()
endfunction()

function(gamesift_finish_profile)
  gamesift_wait_for_profile(${PROJECT_SOURCE_DIR})
endfunction()
