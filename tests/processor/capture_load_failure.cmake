# Capture loads that fail on the pool thread (allocation failures are injected here, so
# the program is its own).
tw_add_gtest(capture_load_failure_tests SOURCES CaptureLoadFailureTest.cpp LIBS tw_processor tw_devices JUCE)
