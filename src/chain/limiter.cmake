# Oversampling FIR, the output limiter and its bypass delay.
list(APPEND CHAIN_DSP_SOURCES OversamplingFir.cpp OversamplingFirAvx2.cpp Limiter.cpp LimiterBypassDelay.cpp)
# The AVX2 rows, picked at run time; no FMA and no contraction, so they round as the
# plain path does.
set_source_files_properties(OversamplingFirAvx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2;-mno-fma;-ffp-contract=off")
