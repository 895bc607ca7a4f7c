cmake_minimum_required(VERSION 3.25)

# Runs qrxcheck over one broken fixture. The fixture's header says what must
# come out:
#   # expect: RULE...      the rules that must be reported, and the only ones
#   # scope: --records     checker options (default: --records)
#   # build-key: KEY       build the fixture with this key first and check the
#                          built table against it with the game's key
# Passes when the checker fails and names exactly those rules.

file(STRINGS "${FIXTURE}" directives REGEX "^# (expect|scope|build-key):")
set(expect "")
set(scope "--records")
set(build_key "")
foreach(d IN LISTS directives)
    if(d MATCHES "^# expect: (.*)$")
        separate_arguments(expect UNIX_COMMAND "${CMAKE_MATCH_1}")
    elseif(d MATCHES "^# scope: (.*)$")
        separate_arguments(scope UNIX_COMMAND "${CMAKE_MATCH_1}")
    elseif(d MATCHES "^# build-key: (.*)$")
        set(build_key "${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT expect)
    message(FATAL_ERROR "${FIXTURE} has no '# expect:' line")
endif()

set(table_args "")
if(build_key)
    get_filename_component(name "${FIXTURE}" NAME_WE)
    file(MAKE_DIRECTORY "${WORK}")
    set(table "${WORK}/${name}.dat")
    execute_process(COMMAND "${BUILDER}" --key "${build_key}" -o "${table}" "${FIXTURE}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "building ${FIXTURE} failed:\n${out}")
    endif()
    set(table_args --table "${table}")
endif()

execute_process(COMMAND "${CHECKER}" ${scope} ${table_args} "${FIXTURE}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 1)
    message(FATAL_ERROR "qrxcheck exited with ${rc}, expected 1")
endif()

string(REGEX MATCHALL "\\[[a-z0-9-]+\\]\n" tags "${out}")
set(reported "")
foreach(tag IN LISTS tags)
    string(REGEX REPLACE "^\\[(.*)\\]\n$" "\\1" rule "${tag}")
    list(APPEND reported "${rule}")
endforeach()
list(REMOVE_DUPLICATES reported)
foreach(rule IN LISTS expect)
    if(NOT rule IN_LIST reported)
        message(FATAL_ERROR "rule ${rule} was not reported")
    endif()
endforeach()
foreach(rule IN LISTS reported)
    if(NOT rule IN_LIST expect)
        message(FATAL_ERROR "rule ${rule} was reported too; the fixture should break only ${expect}")
    endif()
endforeach()
