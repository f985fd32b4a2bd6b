# The cabinet's offline impulse-response shaping: cut filters, trim and polarity (pure C++).
list(APPEND CABINET_DSP_SOURCES
    IrCutFilter.cpp
    IrShaping.cpp)

# Gathering a user's responses from the old per-product folder into the shared one.
list(APPEND CABINET_DSP_SOURCES IrGather.cpp)
