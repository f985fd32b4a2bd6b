tw_add_gtest(input_stage_tests SOURCES InputStageTest.cpp LIBS tw_chain_dsp)
