# The footer, its load breakdown, the setup panel and its option lists.
tw_add_gtest(chrome_tests SOURCES FooterTest.cpp LoadBreakdownTest.cpp SettingsListTest.cpp SetupPanelTest.cpp LIBS tw_editor JUCE TIMEOUT 240)
