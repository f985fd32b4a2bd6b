tw_add_gtest(hum_filter_tests SOURCES HumFilterTest.cpp LIBS tw_chain_dsp)
