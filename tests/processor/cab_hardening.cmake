# Hostile impulse responses inside states, the level of shaped responses, and the order in
# which a processor with cabinet work under way is torn down.
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(cab_hardening_tests SOURCES CabIrHardeningTest.cpp CabTeardownTest.cpp LIBS tw_processor JUCE)
endif()
