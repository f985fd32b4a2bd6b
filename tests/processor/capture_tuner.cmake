tw_add_gtest(capture_tuner_tests SOURCES CaptureTunerTest.cpp LIBS tw_processor tw_devices JUCE)
