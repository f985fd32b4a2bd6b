# The top bar, its widget kit and the snapshot registers; the editor's wiring and what it
# shows at its design size.
tw_add_gtest(chrome_tests
    SOURCES ChromeKitTest.cpp ChromeTest.cpp RegisterSlotsTest.cpp EditorWiringTest.cpp DesignSizeTest.cpp
    LIBS tw_editor JUCE TIMEOUT 240)
if(TARGET chrome_tests)
    target_compile_definitions(chrome_tests PRIVATE TONEWELL_WEB_SITE_FOR_TESTS="${TONEWELL_MAKER_ADDRESS}/")
endif()
# The footer, its load breakdown, the setup panel and its option lists.
tw_add_gtest(footer_setup_tests SOURCES FooterTest.cpp LoadBreakdownTest.cpp SettingsListTest.cpp SetupPanelTest.cpp LIBS tw_editor JUCE TIMEOUT 240)
