if(TONEWELL_WITH_JUCE)
    tw_add_gtest(cabinet_state_tests SOURCES CabinetStateTest.cpp LIBS tw_processor JUCE)
endif()
