# Concurrent cabinet requests under the thread sanitizer: the cabinet model's sources are
# compiled straight into the test program with the sanitizer flags, so the rest of the
# build is untouched. A race report fails the test through the exit code.
if(TARGET tw_cabinet_dsp)
    get_target_property(cabinet_dir tw_cabinet_dsp SOURCE_DIR)
    get_target_property(cabinet_sources tw_cabinet_dsp SOURCES)
    set(race_sources)
    foreach(source IN LISTS cabinet_sources)
        if(IS_ABSOLUTE "${source}")
            list(APPEND race_sources "${source}")
        else()
            list(APPEND race_sources "${cabinet_dir}/${source}")
        endif()
    endforeach()
    get_target_property(cabinet_libs tw_cabinet_dsp LINK_LIBRARIES)
    list(REMOVE_ITEM cabinet_libs tw_cabinet_dsp)

    add_executable(cabinet_requests_race CabRequestRaceTest.cpp ${race_sources})
    target_include_directories(cabinet_requests_race PRIVATE "${PROJECT_SOURCE_DIR}/src" "${cabinet_dir}")
    target_link_libraries(cabinet_requests_race PRIVATE ${cabinet_libs} Threads::Threads GTest::gtest GTest::gtest_main)
    tw_sanitized_build(cabinet_requests_race -fsanitize=thread)
    gtest_discover_tests(cabinet_requests_race DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endif()
