# The dry copy shared by the stages that cross-fade.
list(APPEND CHAIN_DSP_SOURCES DryScratch.cpp)
