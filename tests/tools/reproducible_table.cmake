cmake_minimum_required(VERSION 3.25)

# The table of a build that sets SOURCE_DATE_EPOCH is the same in every time
# zone: its header carries that moment's day in UTC. 23:30 UTC on 25 December
# 2026 is already the 26th at UTC+14 and still the 25th at UTC-12, so a
# builder that read the local date would make two tables that differ.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(epoch 1798241400)

# build(NAME TZ EPOCH RESULT): qrxbuild's exit status in RESULT.
function(build name tz epoch result)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=${tz} SOURCE_DATE_EPOCH=${epoch}
                            "${BUILDER}" -o "${WORK}/${name}" "${FIXTURE}"
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    set(${result} ${rc} PARENT_SCOPE)
    set(${result}_err "${err}" PARENT_SCOPE)
endfunction()

# POSIX zone names count west of Greenwich: XYZ-14 is UTC+14.
build(east.dat XYZ-14 ${epoch} rc)
build(west.dat XYZ+12 ${epoch} rc2)
if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0)
    message(FATAL_ERROR "qrxbuild failed: ${rc_err}${rc2_err}")
endif()
file(READ "${WORK}/east.dat" east_date OFFSET 1 LIMIT 3 HEX)
file(READ "${WORK}/west.dat" west_date OFFSET 1 LIMIT 3 HEX)
# 126 years after 1900, December, the 25th.
if(NOT east_date STREQUAL "7e0c19" OR NOT west_date STREQUAL "7e0c19")
    message(FATAL_ERROR "header dates ${east_date} (UTC+14) and ${west_date} (UTC-12), "
                        "expected 7e0c19 (2026-12-25)")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/east.dat" "${WORK}/west.dat"
                RESULT_VARIABLE differ)
if(differ)
    message(FATAL_ERROR "the two builds of one source differ")
endif()

# A value that is no number of seconds is refused, and no table is left.
foreach(bad "12abc" "-5" "1e9" "99999999999999999999")
    build(bad.dat UTC "${bad}" rc)
    if(rc EQUAL 0 OR EXISTS "${WORK}/bad.dat")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH='${bad}' was taken (exit ${rc})")
    endif()
endforeach()
