# The fade of an effect with a tail moving between the front and the back of the cabinet.
list(APPEND CHAIN_DSP_SOURCES PlaceMove.cpp)
