# Levers, switches, tags and the latch key of the device block.
tw_add_gtest(panel_widget_tests
    SOURCES LeverTest.cpp SwitchTest.cpp DeviceControlsTest.cpp BassKnobsTest.cpp
    LIBS tw_editor JUCE TIMEOUT 120)
