# The device parameters sent to the selected pack's rig, through the whole processor.
tw_add_gtest(processor_rig_sync_tests SOURCES RigSyncTest.cpp LIBS tw_processor JUCE)
