cmake_minimum_required(VERSION 3.25)

# The template authors start from is a pack the builder takes and the
# checker passes: 15 questions, three a topic, every kind among them.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

file(STRINGS "${TEMPLATE}" heads REGEX "^\\[[0-9]+\\] ")
list(LENGTH heads count)
if(NOT count EQUAL 15)
    message(FATAL_ERROR "the template holds ${count} records, not 15")
endif()
foreach(topic 01 02 03 04 05)
    set(in_topic ${heads})
    list(FILTER in_topic INCLUDE REGEX "^\\[${topic}")
    list(LENGTH in_topic n)
    if(NOT n EQUAL 3)
        message(FATAL_ERROR "the template holds ${n} records of topic ${topic}, not 3")
    endif()
endforeach()
foreach(kind true-false multiple-choice scrambled fill-in complete pair)
    set(of_kind ${heads})
    list(FILTER of_kind INCLUDE REGEX "\\] ${kind}$")
    if(NOT of_kind)
        message(FATAL_ERROR "the template has no ${kind} record")
    endif()
endforeach()

execute_process(COMMAND "${BUILDER}" -o "${WORK}/mypack" "${TEMPLATE}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/mypack/QRX1.DAT")
    message(FATAL_ERROR "the builder refused the template:\n${out}")
endif()
# -v: what is otherwise only counted is listed, and must not be there.
execute_process(COMMAND "${CHECKER}" -v --table "${WORK}/mypack/QRX1.DAT" "${TEMPLATE}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "same answer|stand in|ends in a name")
    message(FATAL_ERROR "the template does not check clean:\n${out}")
endif()
