if(TONEWELL_WITH_JUCE)
    tw_add_gtest(cab_requests_tests SOURCES CabRequestsTest.cpp LIBS tw_processor JUCE)
endif()
