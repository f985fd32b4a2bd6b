tw_add_gtest(devices_qorb_tests
    SOURCES QorbReaderTest.cpp ModelAnalysisTest.cpp ModelBuilderTest.cpp
    LIBS tw_devices_dsp)

tw_add_gtest(devices_nam_stage_tests
    SOURCES RateResamplerTest.cpp NamStageTest.cpp NamDeviceTest.cpp NamHandoverStressTest.cpp
    LIBS tw_devices_dsp)

# The model hand-over under sanitizers: the stage and NAM evaluator sources are compiled
# straight into each test program with the sanitizer flags, so the rest of the build is
# untouched. (The allocation counter is left out: it would replace the sanitizer's malloc.)
# A race report, a memory error or a leak fails the test through the exit code.
function(tw_add_sanitized_handover_test name)
    if(NOT TARGET tw_nam OR NOT TARGET tw_devices_dsp)
        return()
    endif()
    get_property(stage_sources GLOBAL PROPERTY TONEWELL_NAM_STAGE_SOURCES)
    get_target_property(nam_dir tw_nam SOURCE_DIR)
    get_target_property(nam_sources tw_nam SOURCES)
    set(evaluator_sources)
    foreach(source IN LISTS nam_sources)
        set(path "${nam_dir}/${source}")
        # Per-file options (the AVX2 kernels) are set in the evaluator's own folder.
        get_source_file_property(options "${path}" DIRECTORY "${nam_dir}" COMPILE_OPTIONS)
        if(options)
            set_source_files_properties("${path}" PROPERTIES COMPILE_OPTIONS "${options}")
        endif()
        list(APPEND evaluator_sources "${path}")
    endforeach()

    add_executable(${name} NamHandoverStressTest.cpp ${stage_sources} ${evaluator_sources})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PRIVATE nlohmann_json::nlohmann_json Threads::Threads GTest::gtest GTest::gtest_main)
    # -O1 keeps the sanitized compile of the evaluator quick; the run is short either way.
    target_compile_options(${name} PRIVATE ${ARGN} -O1 -g1 -fno-omit-frame-pointer)
    target_link_options(${name} PRIVATE ${ARGN})
    target_compile_definitions(${name} PRIVATE
        TONEWELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        TONEWELL_NAM_FIXTURES="${TONEWELL_NAM_FIXTURES}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300)
endfunction()

tw_add_sanitized_handover_test(devices_handover_sanitized -fsanitize=thread)
tw_add_sanitized_handover_test(devices_handover_asan -fsanitize=address,undefined -fno-sanitize-recover=undefined)
