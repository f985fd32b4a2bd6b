list(APPEND CHAIN_DSP_SOURCES FilterMath.cpp)
