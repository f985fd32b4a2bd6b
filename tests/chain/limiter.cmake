tw_add_gtest(oversampling_fir_tests SOURCES OversamplingFirTest.cpp LIBS tw_chain_dsp)
tw_add_gtest(limiter_tests SOURCES LimiterTest.cpp LIBS tw_chain_dsp)
