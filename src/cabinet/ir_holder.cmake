# The impulse-response holder in front of a partitioned convolver, with the rate
# converter and loudness measure it uses (pure C++), and the IR file decoder with the
# header check every IR byte image passes first (JUCE).
list(APPEND CABINET_DSP_SOURCES
    IrConvolver.cpp
    LoudnessGain.cpp
    Resample.cpp
    ResampleKernelCache.cpp)
list(APPEND CABINET_DSP_LIBS tw_chain_dsp)
list(APPEND CABINET_SOURCES DecodeIr.cpp IrHeader.cpp)
