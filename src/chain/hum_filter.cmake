# The mains-hum remover and the estimator the hum learner steers.
list(APPEND CHAIN_DSP_SOURCES HumFilter.cpp)
