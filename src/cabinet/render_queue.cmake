# The renderer's bins handed out in chunks to its threads (pure C++).
list(APPEND CABINET_DSP_SOURCES
    BinQueue.cpp)

# Spectra the renders share: the voice coil's slope and the boxes' noise tails.
list(APPEND CABINET_DSP_SOURCES
    SpectrumCache.cpp)
