tw_add_gtest(processor_tests SOURCES AmpProcessorTest.cpp LIBS tw_processor JUCE)
