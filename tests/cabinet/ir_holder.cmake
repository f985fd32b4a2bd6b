tw_add_gtest(ir_holder_tests SOURCES IrConvolverTest.cpp IrMathTest.cpp LIBS tw_cabinet_dsp)
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(ir_decode_tests SOURCES DecodeIrTest.cpp LIBS tw_cabinet JUCE)
endif()
