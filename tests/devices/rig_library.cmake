tw_add_gtest(devices_rig_json_tests
    SOURCES RigJsonReaderTest.cpp RigToneReaderTest.cpp
    LIBS tw_devices_dsp)
