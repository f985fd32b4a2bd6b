tw_add_gtest(ir_holder_tests SOURCES IrConvolverTest.cpp IrMathTest.cpp LIBS tw_cabinet_dsp)
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(ir_decode_tests SOURCES DecodeIrTest.cpp LIBS tw_cabinet JUCE)
endif()

# Impulse-response bytes through the checked decode path, driven by a bounded run of
# mutated WAV and AIFF images from a fixed seed.
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(ir_header_fuzz SOURCES IrHeaderFuzz.cpp IrHeaderFuzzTest.cpp LIBS tw_cabinet JUCE TIMEOUT 300)
endif()
