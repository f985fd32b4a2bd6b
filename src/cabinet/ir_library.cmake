# The cabinet's offline impulse-response shaping: cut filters, trim and polarity (pure C++).
list(APPEND CABINET_DSP_SOURCES
    IrCutFilter.cpp
    IrShaping.cpp)
