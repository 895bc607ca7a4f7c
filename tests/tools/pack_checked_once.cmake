# Each question pack the build makes from its sources (every pack but the
# bundled one, which is a copy of build/QRX1.DAT) is checked by one run of
# qrxcheck, read from the build's own commands: two runs print two closing
# lines for one pack.
file(GLOB packs LIST_DIRECTORIES true "${BUILD}/packs/*")
set(built 0)
foreach(pack ${packs})
    file(RELATIVE_PATH target "${BUILD}" "${pack}/QRX1.DAT")
    execute_process(COMMAND "${MAKE}" -C "${BUILD}" -t commands -s "${target}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE commands ERROR_VARIABLE error)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "no commands for ${target}: ${error}")
    endif()
    # Only the commands of the pack's own step: the last line.
    string(REGEX REPLACE ".*\n([^\n]+)\n?$" "\\1" step "${commands}")
    if(NOT step MATCHES "qrxbuild")
        continue()
    endif()
    math(EXPR built "${built} + 1")
    string(REGEX MATCHALL "/qrxcheck " runs "${step}")
    list(LENGTH runs count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${target} is checked by ${count} runs of qrxcheck:\n${step}")
    endif()
endforeach()
if(built EQUAL 0)
    message(FATAL_ERROR "no pack built from its sources under ${BUILD}/packs")
endif()
