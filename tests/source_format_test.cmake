cmake_minimum_required(VERSION 3.25)

# The C++ sources as clang-format would write them: a file that is not is
# named, with the command that mends it.
#   cmake -DSOURCE=DIR -DCLANG_FORMAT=PROGRAM -P source_format_test.cmake
file(GLOB_RECURSE files RELATIVE ${SOURCE}
     ${SOURCE}/src/*.cpp ${SOURCE}/src/*.h ${SOURCE}/tools/*.cpp ${SOURCE}/tools/*.h
     ${SOURCE}/tests/*.cpp ${SOURCE}/tests/*.h ${SOURCE}/bench/*.cpp ${SOURCE}/bench/*.h)
# All at once first; file by file only to name the ones that drifted.
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files}
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE all OUTPUT_QUIET ERROR_QUIET)
set(drifted "")
foreach(file ${files})
    if(all EQUAL 0)
        break()
    endif()
    execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${file}
                    WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
        list(APPEND drifted ${file})
    endif()
endforeach()
if(drifted)
    list(JOIN drifted " " shown)
    message(FATAL_ERROR "not in the house format: ${shown}\n  mend with: clang-format -i ${shown}")
endif()
list(LENGTH files count)
message(STATUS "${count} files in the house format")
