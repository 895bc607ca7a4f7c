cmake_minimum_required(VERSION 3.25)

# The web page's source download: a checkout's last commit, with neither the
# edits not yet committed nor the files git does not track, made anew when
# the commit changes; and a tree with no checkout of its own (a release
# archive unpacked) gives the same files as the commit it came from.

# archive(SOURCE RESULT): the download's names, without the trailing / of a
# folder, sorted; the archive is unpacked in ${WORK}/unpacked.
function(archive source result)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${source} -DVERSION=9.9
                            -DOUTPUT=${WORK}/source.tar.gz -P ${SCRIPT}
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "web_source.cmake failed for ${source}")
    endif()
    file(REMOVE_RECURSE ${WORK}/unpacked)
    file(ARCHIVE_EXTRACT INPUT ${WORK}/source.tar.gz DESTINATION ${WORK}/unpacked)
    names_of(${WORK}/source.tar.gz names)
    set(${result} "${names}" PARENT_SCOPE)
endfunction()

function(names_of tarball result)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${tarball}
                    OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot list ${tarball}")
    endif()
    string(REGEX REPLACE "/\n" "\n" listing "${listing}")
    string(STRIP "${listing}" listing)
    string(REPLACE "\n" ";" names "${listing}")
    list(SORT names)
    set(${result} "${names}" PARENT_SCOPE)
endfunction()

function(git)
    execute_process(COMMAND git -C ${WORK}/checkout -c user.name=Test -c user.email=test@example.org
                            ${ARGN} RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "git ${ARGN} failed")
    endif()
endfunction()

function(expect_text file want)
    file(READ ${file} got)
    if(NOT got STREQUAL want)
        message(FATAL_ERROR "${file}: '${got}', expected '${want}'")
    endif()
endfunction()

# A folder of this run's own: two runs at once work side by side.
string(RANDOM LENGTH 12 run)
set(WORK "${WORK}/${run}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/checkout/src)
file(WRITE ${WORK}/checkout/src/game.cpp "committed\n")
file(WRITE ${WORK}/checkout/README.md "readme\n")
git(init -q)
git(add .)
git(commit -q -m first)
file(WRITE ${WORK}/checkout/src/game.cpp "being edited\n")
file(WRITE ${WORK}/checkout/src/untracked.cpp "not yet added\n")
archive(${WORK}/checkout names)
set(want "quorix-9.9;quorix-9.9/README.md;quorix-9.9/src;quorix-9.9/src/game.cpp")
if(NOT names STREQUAL want)
    message(FATAL_ERROR "the checkout's download holds '${names}', expected '${want}'")
endif()
expect_text(${WORK}/unpacked/quorix-9.9/src/game.cpp "committed\n")
git(commit -q -a -m second)
archive(${WORK}/checkout names)
expect_text(${WORK}/unpacked/quorix-9.9/src/game.cpp "being edited\n")

# This checkout's commit, as a release archive of it is unpacked, with a
# build folder in it.
include(${CHECKOUT}/cmake/own_checkout.cmake)
own_checkout(${CHECKOUT} checkout)
if(checkout)
    execute_process(COMMAND git -C ${CHECKOUT} archive --format=tar.gz --prefix=quorix-9.9/
                            -o ${WORK}/release.tar.gz HEAD
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "git archive of ${CHECKOUT} failed")
    endif()
    file(ARCHIVE_EXTRACT INPUT ${WORK}/release.tar.gz DESTINATION ${WORK}/release)
    file(WRITE ${WORK}/release/quorix-9.9/build/CMakeCache.txt "a build\n")
    archive(${WORK}/release/quorix-9.9 names)
    names_of(${WORK}/release.tar.gz want)
    if(NOT names STREQUAL want)
        set(missing ${want})
        list(REMOVE_ITEM missing ${names})
        set(extra ${names})
        list(REMOVE_ITEM extra ${want})
        message(FATAL_ERROR "the download of an unpacked release differs from its commit: "
                            "missing '${missing}', extra '${extra}'")
    endif()
endif()
file(REMOVE_RECURSE ${WORK})
