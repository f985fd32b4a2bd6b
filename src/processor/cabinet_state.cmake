# The cabinet's state sync: shaping settings and the response the state chooses.
list(APPEND PROCESSOR_SOURCES AmpProcessorCabinet.cpp)
