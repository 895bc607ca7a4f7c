cmake_minimum_required(VERSION 3.25)

# A game draws up to 40 questions of a topic: a table with 40 in every topic
# is enough for one, one with 39 in a topic is not, and the bundled bank
# needs all 100.

file(MAKE_DIRECTORY "${WORK}")

function(write_table path last_topic5)
    set(text "")
    foreach(topic 1 2 3 4 5)
        set(last 40)
        if(topic EQUAL 5)
            set(last ${last_topic5})
        endif()
        foreach(n RANGE 1 ${last})
            string(LENGTH "${n}" len)
            set(number "${n}")
            if(len EQUAL 1)
                set(number "00${n}")
            elseif(len EQUAL 2)
                set(number "0${n}")
            endif()
            string(APPEND text "[0${topic}${number}] true-false\nquestion: ${n} is a number.\nanswer: T\n\n")
        endforeach()
    endforeach()
    file(WRITE "${path}" "${text}")
endfunction()

function(expect_check args path want_rc want_output)
    execute_process(COMMAND "${CHECKER}" ${args} "${path}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL want_rc OR NOT out MATCHES "${want_output}")
        message(FATAL_ERROR "qrxcheck ${args} ${path}: exit ${rc}, expected ${want_rc} "
                            "and output matching '${want_output}':\n${out}")
    endif()
endfunction()

write_table("${WORK}/forty.txt" 40)
write_table("${WORK}/short.txt" 39)
expect_check(--game "${WORK}/forty.txt" 0 "200 records, no problems")
expect_check(--game "${WORK}/short.txt" 1 "topic 05: 39 drawable questions[^\n]*\\[topic-size\\]\nqrxcheck: 1 problem")
expect_check("" "${WORK}/forty.txt" 1 "topic 03: 40 of its 100 questions; missing 041-100 \\[topic-size\\]")
