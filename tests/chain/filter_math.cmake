tw_add_gtest(filter_math_tests SOURCES FilterMathTest.cpp LIBS tw_chain_dsp)
