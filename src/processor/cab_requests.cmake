# Synthesised cabinets: requests on the cabinet pool, hand-back on the message thread.
list(APPEND PROCESSOR_SOURCES AmpProcessorCabRequests.cpp)
