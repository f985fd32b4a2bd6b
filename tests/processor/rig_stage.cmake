# The amp stage around the rig player: device changes, level and boost, scope data.
tw_add_gtest(processor_rig_stage_tests SOURCES RigStageTest.cpp LIBS tw_processor JUCE)
