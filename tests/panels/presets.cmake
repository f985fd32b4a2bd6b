# The rig's preset files and preset menu, and the demo strip.
tw_add_gtest(rig_chrome_panel_tests SOURCES RigPresetsTest.cpp PresetMenuTest.cpp DemoStripTest.cpp
    LIBS tw_products JUCE TIMEOUT 180)
