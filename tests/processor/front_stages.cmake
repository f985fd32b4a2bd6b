tw_add_gtest(front_stages_tests SOURCES FrontStagesTest.cpp LIBS tw_processor JUCE)
