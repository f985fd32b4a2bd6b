tw_add_gtest(chain_effects_tests
    SOURCES
        CompressorTest.cpp
    LIBS tw_chain_dsp)
