# The whole rig under random automation of every parameter.
tw_add_gtest(processor_runaway_tests SOURCES RunawayTest.cpp LIBS tw_processor JUCE COST 8)
