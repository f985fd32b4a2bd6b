if(TONEWELL_WITH_JUCE)
    tw_add_gtest(devices_rig_block_tests
        SOURCES CapturedBlockTest.cpp
        LIBS tw_devices
        JUCE)
endif()

# The block's background measurements under AddressSanitizer: only the block, the pack
# reader and the test are compiled with the sanitizer (the JUCE and model libraries are
# linked as built), so a block used after it was destroyed is caught where it matters.
if(TONEWELL_WITH_JUCE AND TARGET tw_devices_dsp AND TARGET tw_testmain_juce)
    add_executable(devices_rig_block_asan
        CapturedBlockTest.cpp
        "${PROJECT_SOURCE_DIR}/src/devices/CapturedBlock.cpp"
        "${PROJECT_SOURCE_DIR}/src/devices/DeviceLibrary.cpp")
    target_include_directories(devices_rig_block_asan PRIVATE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(devices_rig_block_asan PRIVATE tw_devices_dsp tw_appkit_dsp juce_shared
        tw_testmain_juce GTest::gtest)
    target_link_libraries(devices_rig_block_asan PRIVATE tw_checkout_paths)
    tw_sanitized_build(devices_rig_block_asan -fsanitize=address)
    tw_unity(devices_rig_block_asan)
    gtest_discover_tests(devices_rig_block_asan DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
