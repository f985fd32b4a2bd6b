# The amp EQ's standards with and without a device that has tone controls of its own.
tw_add_gtest(processor_device_tone_eq_tests SOURCES DeviceToneEqTest.cpp LIBS tw_processor JUCE)
