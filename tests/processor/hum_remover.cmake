tw_add_gtest(hum_remover_tests SOURCES HumRemoverTest.cpp LIBS tw_processor JUCE TIMEOUT 120)
