if(TONEWELL_WITH_JUCE)
    tw_add_gtest(output_stages_tests SOURCES OutputStagesTest.cpp CabResponseWatchTest.cpp LIBS tw_processor JUCE)
endif()
