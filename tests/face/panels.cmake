# The face kit's panels: the cabinet chooser, the signal monitor, the Solvane face's own
# widgets and the effect menus.
tw_add_gtest(face_panel_tests
    SOURCES CabPanelTest.cpp MonitorTest.cpp EmberlineTest.cpp EffectMenuTest.cpp
    LIBS tw_face JUCE TIMEOUT 120)
