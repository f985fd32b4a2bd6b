# Run by `cmake --install` (see TonewellInstall.cmake) after the programs are copied:
# strips each installed program of its symbol table. TW_PROGRAM_NAMES lists their file
# names in <prefix>/bin; TW_STRIP is the strip tool (empty: none found, nothing stripped).
if(NOT TW_STRIP)
    return()
endif()
foreach(name IN LISTS TW_PROGRAM_NAMES)
    set(file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${name}")
    if(EXISTS "${file}")
        execute_process(COMMAND "${TW_STRIP}" --strip-all "${file}" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "could not strip ${file}")
        endif()
    endif()
endforeach()
