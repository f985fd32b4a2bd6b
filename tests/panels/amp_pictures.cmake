# The AMP station's pictures: choice, menu, expanded picture and whole-screen view.
tw_add_gtest(panels_amp_pictures_tests SOURCES AmpPicturesTest.cpp LIBS tw_editor tw_processor JUCE TIMEOUT 240)
