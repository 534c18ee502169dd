# Runs in CPack before each package is made, on its staging folder: strips the plug-ins
# and programs (their symbols are of no use to users and a third of their size), and
# puts install.sh at the top of the tarball.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")

foreach(file IN LISTS staged)
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note "${file}"
                        RESULT_VARIABLE stripped)
        if(NOT stripped EQUAL 0)
            message(FATAL_ERROR "cannot strip ${file}")
        endif()
    endif()
endforeach()

if(CPACK_GENERATOR STREQUAL "TGZ")
    file(COPY "${CPACK_ORVO_INSTALL_SCRIPT}" DESTINATION "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
