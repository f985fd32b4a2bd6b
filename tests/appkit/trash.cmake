# The desktop Trash of removed library items.
tw_add_gtest(appkit_trash_tests SOURCES TrashTest.cpp LIBS tw_appkit JUCE)
