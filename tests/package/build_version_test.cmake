cmake_minimum_required(VERSION 3.25)

# The build --version names: a checkout's commit, a release archive's commit
# (even when the archive is unpacked inside someone else's checkout, as WORK
# is), the date of SOURCE_DATE_EPOCH where neither is known, and the
# distribution's version beside it.

# build_of(SOURCE EPOCH PACKAGE RESULT)
function(build_of source epoch package result)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                            ${CMAKE_COMMAND} -DSOURCE_DIR=${source} "-DPACKAGE=${package}"
                            -DOUTPUT=${WORK}/build_version.h -P ${SCRIPT}
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "build_version.cmake failed for ${source}")
    endif()
    file(READ ${WORK}/build_version.h header)
    string(REGEX MATCH "kBuild\\[\\] = \"([^\"]*)\"" found "${header}")
    set(${result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# expect(SOURCE EPOCH PACKAGE WANT)
function(expect source epoch package want)
    build_of("${source}" "${epoch}" "${package}" got)
    if(NOT got MATCHES "^${want}$")
        message(FATAL_ERROR "build of ${source}: '${got}', expected '${want}'")
    endif()
endfunction()

# A folder of this run's own: two runs at once work side by side.
string(RANDOM LENGTH 12 run)
set(WORK "${WORK}/${run}")
file(REMOVE_RECURSE ${WORK})
set(release ${WORK}/quorix-release)
file(MAKE_DIRECTORY ${release}/cmake)

file(WRITE ${release}/cmake/release_commit.txt "0123456789abcdef0123456789abcdef01234567\n")
expect(${release} 1798241400 "" "0123456789ab")
expect(${release} 1798241400 "Debian 1.23-1" "0123456789ab \\(Debian 1\\.23-1\\)")
# Not made by git archive: the placeholder is still there.
file(WRITE ${release}/cmake/release_commit.txt "$Format:%H$\n")
expect(${release} 1798241400 "" "2026-12-25")

execute_process(COMMAND git -C ${CHECKOUT} rev-parse --short=12 HEAD
                OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(rc EQUAL 0)
    expect(${CHECKOUT} 1798241400 "" "${head}(-modified)?")
endif()
