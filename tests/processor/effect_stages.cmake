tw_add_gtest(effect_stages_tests SOURCES EffectStagesTest.cpp LIBS tw_processor JUCE)
