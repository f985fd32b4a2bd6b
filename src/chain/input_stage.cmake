# The input stage: input ceiling, input mix, dry ring, trim and the lit-by-guitar watch.
list(APPEND CHAIN_DSP_SOURCES DryRing.cpp InputCeiling.cpp InputMix.cpp InputTrim.cpp LitWatch.cpp)
