# The cabinet's state sync (shaping settings and the response the state chooses) and the
# one-time gathering of a user's responses into the shared IR folder.
list(APPEND PROCESSOR_SOURCES AmpProcessorCabinet.cpp GatherUserIrs.cpp)
