# cmake -DBUILD=dir -DPROFILE=dir -DSAMPLE=file -DSTAMP=file -P ProfileTraining.cmake: the training
# run of the instrumented gamesift in BUILD, which leaves its profile in PROFILE. The games are
# generated (the same ones every time) and read as users read collections: on one thread and with
# every processor, with a ply limit and without.
file(REMOVE_RECURSE ${PROFILE})
set(games ${BUILD}/training.pgn)
execute_process(COMMAND ${BUILD}/randgames 4000 1 120 --weighted OUTPUT_FILE ${games} COMMAND_ERROR_IS_FATAL ANY)
foreach(run "GAMESIFT_THREADS=1;-p;40;${games}" "GAMESIFT_THREADS=1;${games}"
            "GAMESIFT_THREADS=1;${SAMPLE}" "--unset=GAMESIFT_THREADS;-p;40;${games}")
  list(POP_FRONT run threads)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${threads} ${BUILD}/gamesift ${run}
                  OUTPUT_FILE ${BUILD}/training.out ERROR_FILE ${BUILD}/training.err
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# GCC names a profile after the object without its ".o" when it writes it, and with it when it
# reads it under -fprofile-prefix-path: both names are given.
file(GLOB profiles ${PROFILE}/*.gcda)
foreach(p IN LISTS profiles)
  if(NOT p MATCHES "\\.o\\.gcda$")
    string(REGEX REPLACE "\\.gcda$" ".o.gcda" read_as ${p})
    file(COPY_FILE ${p} ${read_as})
  endif()
endforeach()
file(TOUCH ${STAMP})
