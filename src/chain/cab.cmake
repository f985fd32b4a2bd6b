# The cabinet's audio side around its convolver, its bass dry blend, and the output boost ramp.
list(APPEND CHAIN_DSP_SOURCES CabConvolver.cpp CabDryBlend.cpp BoostRamp.cpp)
