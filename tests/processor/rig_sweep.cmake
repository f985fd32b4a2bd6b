# A device pack with a swept gain control, played by the whole processor.
tw_add_gtest(processor_rig_sweep_tests SOURCES RigSweepTest.cpp LIBS tw_processor JUCE)
