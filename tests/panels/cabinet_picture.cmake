# The drawn cabinet: its drawing interface on JUCE and the picture of each kind.
tw_add_gtest(cabinet_picture_tests SOURCES CabinetSketchTest.cpp LIBS tw_editor JUCE)
