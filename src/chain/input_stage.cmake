# The input stage: input ceiling, input mix, the unfed side's fill, dry ring, trim and the lit-by-guitar watch.
list(APPEND CHAIN_DSP_SOURCES DryRing.cpp InputCeiling.cpp InputMix.cpp InputTrim.cpp LitWatch.cpp UnfedSideFill.cpp)
