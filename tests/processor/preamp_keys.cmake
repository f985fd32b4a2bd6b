# Device and tone-position keys through the whole processor, with packs written by the test.
tw_add_gtest(processor_preamp_keys_tests SOURCES PreampKeysTest.cpp LIBS tw_processor JUCE)
