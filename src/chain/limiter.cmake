# Oversampling FIR, the output limiter and its bypass delay.
list(APPEND CHAIN_DSP_SOURCES OversamplingFir.cpp Limiter.cpp LimiterBypassDelay.cpp)
