tw_add_gtest(panels_devices_panel_tests SOURCES DisclaimerPanelTest.cpp LIBS tw_editor JUCE TIMEOUT 120)
