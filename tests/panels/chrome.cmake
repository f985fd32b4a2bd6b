# The top bar, its widget kit and the snapshot registers.
tw_add_gtest(chrome_tests
    SOURCES ChromeKitTest.cpp ChromeTest.cpp RegisterSlotsTest.cpp
    LIBS tw_editor JUCE TIMEOUT 240)
if(TARGET chrome_tests)
    target_compile_definitions(chrome_tests PRIVATE TONEWELL_WEB_SITE_FOR_TESTS="${TONEWELL_WEB_SITE}")
endif()
