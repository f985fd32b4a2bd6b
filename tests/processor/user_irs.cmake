if(TONEWELL_WITH_JUCE)
    tw_add_gtest(user_irs_tests SOURCES UserIrsTest.cpp LIBS tw_processor JUCE)
endif()
