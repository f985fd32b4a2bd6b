if(TONEWELL_WITH_JUCE)
    tw_add_gtest(parameter_layout_tests
        SOURCES ParameterLayoutTest.cpp ParameterLayoutDevicesTest.cpp
        LIBS tw_processor
        JUCE)
endif()
