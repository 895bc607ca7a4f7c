# debian/tests/play, the autopkgtest that plays the installed game, run on
# this build installed into a prefix of its own under WORK, so that it is
# tried before a package is. A name of this run's own: two runs at once
# install side by side.
string(RANDOM LENGTH 12 run)
set(WORK "${WORK}/${run}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/prefix"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the build did not install:\n${error}")
endif()
execute_process(COMMAND python3 "${PLAY}" "${WORK}/prefix/games/quorix"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE "${WORK}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "debian/tests/play failed:\n${out}")
endif()
message(STATUS "${out}")
