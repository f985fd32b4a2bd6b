list(APPEND CHAIN_DSP_SOURCES DemoPlayback.cpp)
