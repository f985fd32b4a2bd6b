tw_add_gtest(devices_rig_player_tests
    SOURCES RigPlayerControlTest.cpp RigPlayerLoadTest.cpp RigPlayerAudioTest.cpp
    LIBS tw_devices_dsp)
