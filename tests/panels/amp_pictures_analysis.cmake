# The TONE picture of the AMP station, its analysers and the single-precision transform.
tw_add_gtest(panels_tone_picture_tests SOURCES ToneAnalysisTest.cpp TonePictureTest.cpp LIBS tw_editor JUCE TIMEOUT 120)
