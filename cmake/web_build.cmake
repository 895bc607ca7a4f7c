# Builds the web page with emscripten: cmake -DSOURCE=DIR -DNATIVE=DIR
# -DOBJECTS=DIR -DSITE=DIR [-DWERROR=ON] -P web_build.cmake. NATIVE is a native
# build that has made its targets question_packs and web_glyph_table; the
# page is laid out in SITE, emscripten's build tree kept in OBJECTS. make web
# and the browser tests both build it so.
foreach(v SOURCE NATIVE OBJECTS SITE)
    if(NOT DEFINED ${v})
        message(FATAL_ERROR "web_build.cmake needs -D${v}=...")
    endif()
    get_filename_component(${v} "${${v}}" ABSOLUTE)
endforeach()
find_program(EMCMAKE emcmake)
if(NOT EMCMAKE)
    message(FATAL_ERROR "emcmake not found: the web build needs Debian's emscripten package")
endif()
# Debian's emscripten runs its optimiser with the system's Node.js, which
# finds Debian's JavaScript modules (acorn) only there.
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    set(ENV{NODE_PATH} "/usr/share/nodejs:$ENV{NODE_PATH}")
else()
    set(ENV{NODE_PATH} "/usr/share/nodejs")
endif()
if(NOT DEFINED WERROR)
    set(WERROR OFF)
endif()
execute_process(
    COMMAND ${EMCMAKE} ${CMAKE_COMMAND} -S ${SOURCE} -B ${OBJECTS} -G Ninja
            -DCMAKE_BUILD_TYPE=Release -DQUORIX_WERROR=${WERROR}
            -DQUORIX_NATIVE_BUILD=${NATIVE} -DQUORIX_SITE=${SITE}
    OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "configuring the web build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${OBJECTS} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "the web build failed")
endif()
