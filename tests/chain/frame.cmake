tw_add_gtest(chain_frame_tests SOURCES ChainFrameTest.cpp LIBS tw_chain_dsp)
