tw_add_gtest(devices_rig_json_tests
    SOURCES RigJsonReaderTest.cpp RigToneReaderTest.cpp
    LIBS tw_devices_dsp)

if(TONEWELL_WITH_JUCE)
    tw_add_gtest(devices_library_tests
        SOURCES DeviceLibraryTest.cpp
        LIBS tw_devices
        JUCE)
endif()

if(TONEWELL_WITH_JUCE AND TARGET tw_processor)
    tw_add_gtest(devices_layout_scan_tests
        SOURCES DeviceLayoutScanTest.cpp
        LIBS tw_processor
        JUCE)
endif()
