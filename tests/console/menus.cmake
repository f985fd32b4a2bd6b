# The console's menus as models, its sheet and the panels the menus show on it.
tw_add_gtest(console_menu_tests
    SOURCES ConsoleMenusTest.cpp LegendMenusTest.cpp SheetTest.cpp
    LIBS tw_console JUCE TIMEOUT 300)
