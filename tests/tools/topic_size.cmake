cmake_minimum_required(VERSION 3.25)

# How many questions a topic needs. The game starts a used-up topic again, so
# a pack of one's own plays with one question a topic; below the 40 a game
# of four players asks, the checker says so without failing. A topic with no
# question stops the game at its first pick: refused. The bundled bank needs
# all 100.

file(MAKE_DIRECTORY "${WORK}")

# A pack of true-false records: `last` of them in each topic, `last_topic5`
# in topic 5.
function(write_pack path last last_topic5)
    set(text "")
    foreach(topic 1 2 3 4 5)
        set(count ${last})
        if(topic EQUAL 5)
            set(count ${last_topic5})
        endif()
        if(count EQUAL 0)
            continue()
        endif()
        foreach(n RANGE 1 ${count})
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

write_pack("${WORK}/one.txt" 1 1)
write_pack("${WORK}/forty.txt" 40 40)
write_pack("${WORK}/short.txt" 40 39)
write_pack("${WORK}/no-sport.txt" 2 0)

expect_check("" "${WORK}/one.txt" 0
    "qrxcheck: topic Literature has 1 question: a game of four players asks up to 40, so questions will come round again in the same game\n.*qrxcheck: 5 records, no problems")
expect_check("" "${WORK}/forty.txt" 0 "^qrxcheck: 200 records, no problems\n$")
expect_check("" "${WORK}/short.txt" 0
    "^qrxcheck: topic Sport and Entertainments has 39 questions: a game of four players asks up to 40, so questions will come round again in the same game\nqrxcheck: 199 records, no problems\n$")
expect_check("" "${WORK}/no-sport.txt" 1
    "^qrxcheck: the pack has no question in topic 05 Sport and Entertainments: every topic needs at least one \\(keys 05001-05100\\) \\[topic-empty\\]\n.*qrxcheck: 1 problem in 8 records\n$")
# Records on their own: the size of a topic is no business of theirs.
expect_check(--records "${WORK}/no-sport.txt" 0 "^qrxcheck: 8 records, no problems\n$")
expect_check(--bank "${WORK}/forty.txt" 1
    "qrxcheck: topic 03 History has 40 of its 100 questions: missing 041-100 \\[topic-size\\]")
