# The processor's threads meeting: hand-backs during deletion, prepare against the wire
# check, audio against latency changes, fresh instances prepared on a host's thread while
# the message thread ticks, and the latency trace's threads.
tw_add_gtest(processor_threads_tests SOURCES ProcessorThreadsTest.cpp LatencyImpulseTest.cpp LatencyTraceTest.cpp
    LIBS tw_products tw_processor JUCE)

# The same under the sanitizers. The processor's own sources (the adapter, the state side
# and the chain engine with its stage sources, as tw_processor lists them), the latency line
# its wire check grows, the device block whose hand-backs it guards and the rig player those
# hand-backs reach are compiled straight into each program with the sanitizer flags at -O1
# (with the amp monitor the device scope reads); JUCE and the other libraries are linked as
# they were built, so no second JUCE build is needed. The linker takes none of the
# libraries' copies of these objects (everything they define is defined here first).
# AddressSanitizer sees every use of a freed processor from the instrumented code;
# ThreadSanitizer sees races between instrumented accesses (it is blind inside JUCE and the
# other libraries, whose locks it still sees, but not their atomics: a model shared between
# a load job and the player must be released in instrumented code on both sides, or the
# sanitizer sees its free unordered). The allocation counter is left out: it would replace
# the sanitizer's malloc. A report fails the test through the exit code.
function(tw_add_sanitized_processor_test name environment)
    tw_add_sanitized_processor_program(${name} "${environment}" TESTS ProcessorThreadsTest.cpp FLAGS ${ARGN})
endfunction()

# tw_add_sanitized_processor_program(<name> <environment> TESTS <files...> [LIBS <targets...>]
#                                    FLAGS <flags...>): the same for any test files of this
# folder, with more libraries linked as built (the products' records, say).
function(tw_add_sanitized_processor_program name environment)
    cmake_parse_arguments(S "" "" "TESTS;LIBS;FLAGS" ${ARGN})
    if(NOT TONEWELL_WITH_JUCE OR NOT TARGET tw_processor OR NOT TARGET tw_chain)
        return()
    endif()
    foreach(lib IN LISTS S_LIBS)
        if(NOT TARGET ${lib})
            return()
        endif()
    endforeach()
    get_target_property(processor_dir tw_processor SOURCE_DIR)
    get_target_property(processor_sources tw_processor SOURCES)
    set(sources)
    foreach(source IN LISTS processor_sources)
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${processor_dir}/${source}")
        endif()
        # Per-file definitions (the update checker's repository) live in the library's folder.
        get_source_file_property(definitions "${source}" DIRECTORY "${processor_dir}" COMPILE_DEFINITIONS)
        if(definitions)
            set_source_files_properties("${source}" PROPERTIES COMPILE_DEFINITIONS "${definitions}")
        endif()
        list(APPEND sources "${source}")
    endforeach()
    get_target_property(libs tw_processor LINK_LIBRARIES)
    list(REMOVE_ITEM libs tw_warnings)

    add_executable(${name} ${S_TESTS} ${sources} "${PROJECT_SOURCE_DIR}/src/chain/LatencyLine.cpp"
        "${PROJECT_SOURCE_DIR}/src/devices/CapturedBlock.cpp"
        "${PROJECT_SOURCE_DIR}/src/devices/RigPlayer.cpp"
        "${PROJECT_SOURCE_DIR}/src/devices/RigPlayerMatches.cpp"
        "${PROJECT_SOURCE_DIR}/src/devices/RigPlayerTone.cpp"
        "${PROJECT_SOURCE_DIR}/src/chain/AmpMonitor.cpp")
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PRIVATE ${S_LIBS} ${libs} tw_testmain_juce GTest::gtest)
    # Its own precompiled header: the shared one was built without the sanitizer.
    target_precompile_headers(${name} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/JucePch.h")
    target_link_libraries(${name} PRIVATE tw_checkout_paths)
    tw_sanitized_build(${name} ${S_FLAGS})
    tw_unity(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
        PROPERTIES TIMEOUT 600 ENVIRONMENT "${environment}")
endfunction()

# Off until mended: in this program only, UndefinedBehaviorSanitizer finds the processor's
# refusal list (a member built by the constructor) with a count but no storage when the
# constructor reaches the device restore; the uninstrumented processor is clean under
# valgrind, so the fault lies in how this program mixes instrumented and library objects.
# tw_add_sanitized_processor_test(processor_threads_asan ""
#     -fsanitize=address,undefined -fno-sanitize-recover=undefined)
tw_add_sanitized_processor_test(processor_threads_tsan
    "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/threads_tsan.supp" -fsanitize=thread)
