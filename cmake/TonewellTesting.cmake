# Test helpers. Every test binary is GoogleTest, discovered by CTest at test time.
include(GoogleTest)

# tw_add_gtest(<name> SOURCES <files...> [LIBS <targets...>] [JUCE] [WHOLE] [TIMEOUT <s>] [RESOURCE_LOCK <lock>]
#              [COST <s>] [SEPARATE])
#   JUCE: link the JUCE test main (message manager up, jasserts fail the test);
#         otherwise GoogleTest's own main.
#   WHOLE: one CTest test runs the whole program, so its suites' costly set-up runs once.
#   SEPARATE: its sources are compiled one by one, not in batches (they share names of
#         file-local helpers).
#   RESOURCE_LOCK: tests holding the same lock never run at the same time.
#   COST: about how many seconds one of its tests takes on two cores. CTest starts the
#         costliest first; a fresh build tree has no timings of an earlier run, and without
#         the hint the long tests, declared late, would start last and run on alone.
#   A test whose libraries are not built in this configuration (JUCE off) is left out.
function(tw_add_gtest name)
    cmake_parse_arguments(T "JUCE;WHOLE;SEPARATE" "TIMEOUT;RESOURCE_LOCK;COST" "SOURCES;LIBS" ${ARGN})
    if(T_JUCE AND NOT TONEWELL_WITH_JUCE)
        return()
    endif()
    foreach(lib IN LISTS T_LIBS)
        if(NOT TARGET ${lib})
            return()
        endif()
    endforeach()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} tw_testsupport tw_checkout_paths tw_warnings GTest::gtest)
    if(T_JUCE)
        target_link_libraries(${name} PRIVATE tw_testmain_juce)
        # JUCE's headers cost 10-15 s per test file without the shared precompiled header.
        target_precompile_headers(${name} REUSE_FROM tw_juce_pch)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    # A test program's files share most of their headers (GoogleTest, the library under
    # test, the JSON reader): compiled in batches, each is read once per batch.
    if(NOT T_SEPARATE)
        tw_unity(${name})
    endif()
    tw_quick_compile(${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set(properties TIMEOUT ${T_TIMEOUT})
    if(T_RESOURCE_LOCK)
        list(APPEND properties RESOURCE_LOCK ${T_RESOURCE_LOCK})
    endif()
    if(T_COST)
        list(APPEND properties COST ${T_COST})
    endif()
    if(T_WHOLE)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ${properties})
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES ${properties})
    endif()
endfunction()

# tw_add_bench(<name> SOURCES <files...> [LIBS <targets...>]): Google Benchmark program.
function(tw_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} tw_warnings benchmark::benchmark)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench/support")
endfunction()
