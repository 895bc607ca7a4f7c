# Run by CPack on the staged package tree before it is packed: the manual
# pages and the changelogs (upstream's and Debian's) compressed, as Debian
# keeps them (gzip -n: no name or time inside, so the same sources make the
# same package), and the compiler's notes left out of the stripped program.
file(GLOB_RECURSE manuals "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.6")
foreach(manual ${manuals})
    execute_process(COMMAND gzip -9nf "${manual}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip ${manual} failed")
    endif()
endforeach()
file(GLOB_RECURSE copyrights "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/copyright")
foreach(copyright ${copyrights})
    get_filename_component(doc "${copyright}" DIRECTORY)
    file(COPY_FILE "${CPACK_QUORIX_SOURCE_DIR}/CHANGELOG.md" "${doc}/changelog")
    file(COPY_FILE "${CPACK_QUORIX_SOURCE_DIR}/debian/changelog" "${doc}/changelog.Debian")
    foreach(changelog changelog changelog.Debian)
        # The mode Debian gives documents, whatever the copied file had (a
        # release archive's are group-writable).
        file(CHMOD "${doc}/${changelog}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        execute_process(COMMAND gzip -9nf "${doc}/${changelog}" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "gzip ${doc}/${changelog} failed")
        endif()
    endforeach()
endforeach()
if(NOT manuals)
    message(FATAL_ERROR "no manual page in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
# The table tools are installed as programs under their players' names,
# which CPack does not strip as it strips the game.
file(GLOB_RECURSE tools "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/quorix-build"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/quorix-check")
foreach(tool ${tools})
    execute_process(COMMAND strip --strip-unneeded "${tool}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "strip ${tool} failed")
    endif()
endforeach()
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/quorix" ${tools})
foreach(program ${programs})
    execute_process(COMMAND objcopy --remove-section=.comment "${program}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "objcopy ${program} failed")
    endif()
endforeach()
