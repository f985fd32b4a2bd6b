# The response read-outs of second-order section chains, for the EQ pictures (pure).
list(APPEND CHAIN_DSP_SOURCES BiquadChain.cpp)
