tw_add_gtest(devices_rig_tone_tests
    SOURCES BandDesignTest.cpp ToneCurvesTest.cpp CleanMatchSearchTest.cpp RigPlayerToneTest.cpp
    LIBS tw_devices_dsp)
