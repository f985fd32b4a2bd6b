# The amp stage's ramps, scope rings and envelope (pure).
tw_add_gtest(devices_rig_stage_tests SOURCES StageRampsTest.cpp StageScopeTest.cpp LIBS tw_devices_dsp)
