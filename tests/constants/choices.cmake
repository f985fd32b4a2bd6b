if(TONEWELL_WITH_JUCE)
    tw_add_gtest(choice_list_tests SOURCES ChoiceListsTest.cpp LIBS tw_constants JUCE)
endif()
