# own_checkout(FOLDER RESULT): RESULT is true when FOLDER is itself the top of
# a git checkout. A source tree unpacked inside someone else's checkout (a
# release archive in a packager's repository) is not that checkout's commit.
function(own_checkout folder result)
    execute_process(COMMAND git -C "${folder}" rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    set(own FALSE)
    if(NOT failed)
        file(REAL_PATH "${top}" top)
        file(REAL_PATH "${folder}" source)
        if(top STREQUAL source)
            set(own TRUE)
        endif()
    endif()
    set(${result} ${own} PARENT_SCOPE)
endfunction()
