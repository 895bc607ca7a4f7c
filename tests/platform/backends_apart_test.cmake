cmake_minimum_required(VERSION 3.25)

# The backends (the terminal, the window, the browser, the headless one)
# each reach only the platform's face, the text rules and the services they
# share (platform/sound, platform/glyphs), never another backend: a backend
# that includes another builds only where the other does.
#   cmake -DSOURCE=DIR -P backends_apart_test.cmake
set(backends headless terminal window browser)
set(wrong "")
file(GLOB folders LIST_DIRECTORIES true ${SOURCE}/src/platform/*)
foreach(folder ${folders})
    if(NOT IS_DIRECTORY ${folder})
        continue()
    endif()
    get_filename_component(own ${folder} NAME)
    file(GLOB_RECURSE files ${folder}/*.cpp ${folder}/*.h)
    foreach(file ${files})
        file(STRINGS ${file} includes REGEX "^#include \"platform/[a-z_]+/")
        foreach(line ${includes})
            string(REGEX MATCH "platform/([a-z_]+)/" _ "${line}")
            set(other ${CMAKE_MATCH_1})
            # A service includes no backend; a backend none but its own.
            if(NOT other STREQUAL own AND other IN_LIST backends)
                file(RELATIVE_PATH shown ${SOURCE} ${file})
                list(APPEND wrong "${shown}: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()
if(wrong)
    list(JOIN wrong "\n  " wrong)
    message(FATAL_ERROR "includes of another backend:\n  ${wrong}")
endif()
