# Writes the source the web page offers (its footer's Source link):
#   cmake -DSOURCE_DIR=DIR -DVERSION=1.23 -DOUTPUT=FILE -P web_source.cmake
# Run at every build; OUTPUT changes only when the source does.
#   - In a git checkout: the last commit, as the release archive is made
#     (make dist: git archive of HEAD, under quorix-VERSION/), so that what
#     is offered is what can be named, whatever is being edited meanwhile.
#   - Else (a release archive unpacked, with no .git): the folder's own
#     copy of what a commit holds, the entries listed here, under the same
#     prefix. A build folder inside it is no part of it. The test
#     package_web_source checks the list against the checkout's.
set(released .ci .clang-format .gitattributes .gitignore CHANGELOG.md CMakeLists.txt LICENSE
             Makefile README.md bench cmake data debian desktop docs man src tests tools)
foreach(v SOURCE_DIR VERSION OUTPUT)
    if(NOT DEFINED ${v})
        message(FATAL_ERROR "web_source.cmake needs -D${v}=...")
    endif()
endforeach()
set(prefix quorix-${VERSION})

include(${CMAKE_CURRENT_LIST_DIR}/own_checkout.cmake)
own_checkout("${SOURCE_DIR}" checkout)

if(checkout)
    execute_process(COMMAND git -C "${SOURCE_DIR}" archive --format=tar.gz --prefix=${prefix}/
                            -o "${OUTPUT}.new" HEAD
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "git archive of ${SOURCE_DIR} failed")
    endif()
else()
    set(stage "${OUTPUT}.stage")
    file(REMOVE_RECURSE "${stage}")
    file(MAKE_DIRECTORY "${stage}/${prefix}")
    foreach(entry ${released})
        if(EXISTS "${SOURCE_DIR}/${entry}")
            file(COPY "${SOURCE_DIR}/${entry}" DESTINATION "${stage}/${prefix}")
        endif()
    endforeach()
    # The files' own times would make every copy of the tree another archive.
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf "${OUTPUT}.new" --mtime=1970-01-01 -- ${prefix}
                    WORKING_DIRECTORY "${stage}" RESULT_VARIABLE failed)
    file(REMOVE_RECURSE "${stage}")
    if(failed)
        message(FATAL_ERROR "cannot write ${OUTPUT}")
    endif()
endif()
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
