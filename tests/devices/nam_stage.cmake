tw_add_gtest(devices_qorb_tests
    SOURCES QorbReaderTest.cpp ModelAnalysisTest.cpp ModelBuilderTest.cpp
    LIBS tw_devices_dsp)

tw_add_gtest(devices_nam_stage_tests
    SOURCES RateResamplerTest.cpp NamStageTest.cpp NamStageTwinTest.cpp NamDeviceTest.cpp NamHandoverStressTest.cpp
    LIBS tw_devices_dsp)

# The model hand-over and the model loaders under sanitizers: the stage and NAM evaluator
# sources are compiled once per sanitizer into an object library, with the sanitizer
# flags, and linked straight into each sanitized test program, so the rest of the build
# is untouched. (The allocation counter is left out: it would replace the sanitizer's
# malloc.) A race report, a memory error or a leak fails the test through the exit code.
function(tw_add_sanitized_nam_objects name)
    if(NOT TARGET tw_nam OR NOT TARGET tw_devices_dsp)
        return()
    endif()
    get_property(stage_sources GLOBAL PROPERTY TONEWELL_NAM_STAGE_SOURCES)
    get_target_property(nam_dir tw_nam SOURCE_DIR)
    get_target_property(nam_sources tw_nam SOURCES)
    set(evaluator_sources)
    foreach(source IN LISTS nam_sources)
        # Only the plain kernels (see Kernels.cpp): the wide ones are tested unsanitized.
        if(source MATCHES "Kernels(Avx2|Avx512)[A-Za-z0-9]*\\.cpp$")
            continue()
        endif()
        set(path "${nam_dir}/${source}")
        # Per-file options (the AVX2 kernels) are set in the evaluator's own folder.
        get_source_file_property(options "${path}" DIRECTORY "${nam_dir}" COMPILE_OPTIONS)
        if(options)
            set_source_files_properties("${path}" PROPERTIES COMPILE_OPTIONS "${options}")
        endif()
        list(APPEND evaluator_sources "${path}")
    endforeach()

    add_library(${name} OBJECT ${stage_sources} ${evaluator_sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_compile_definitions(${name} PRIVATE TONEWELL_NAM_PLAIN_KERNELS_ONLY=1 TONEWELL_NAM_GENERIC_ACTIVATIONS=1)
    target_link_libraries(${name} PUBLIC nlohmann_json::nlohmann_json tw_chain_dsp)
    tw_sanitized_build(${name} PUBLIC ${ARGN})
endfunction()

# tw_add_sanitized_nam_test(<name> <objects> [COST <s>] <sources...>): COST as tw_add_gtest's.
function(tw_add_sanitized_nam_test name objects)
    cmake_parse_arguments(T "" "COST" "" ${ARGN})
    if(NOT TARGET ${objects})
        return()
    endif()
    add_executable(${name} ${T_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${objects} Threads::Threads GTest::gtest GTest::gtest_main)
    target_link_libraries(${name} PRIVATE tw_checkout_paths)
    set(properties TIMEOUT 300)
    if(T_COST)
        list(APPEND properties COST ${T_COST})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

tw_add_sanitized_nam_objects(tw_nam_tsan_objects -fsanitize=thread)
tw_add_sanitized_nam_objects(tw_nam_asan_objects -fsanitize=address,undefined -fno-sanitize-recover=undefined)
tw_add_sanitized_nam_test(devices_handover_sanitized tw_nam_tsan_objects NamHandoverStressTest.cpp)
tw_add_sanitized_nam_test(devices_handover_asan tw_nam_asan_objects NamHandoverStressTest.cpp)

# The model loaders' fuzz target (.nam text and QORB containers), driven by a bounded run
# of mutated example models from a fixed seed, under AddressSanitizer and UBSan.
tw_add_sanitized_nam_test(devices_nam_loader_fuzz tw_nam_asan_objects COST 10 NamLoaderFuzz.cpp NamLoaderFuzzTest.cpp)
