# The parameter layout shared by every product and the rig's compressor and drive hook.
list(APPEND PROCESSOR_SOURCES ParameterLayout.cpp)
list(APPEND PROCESSOR_LIBS tw_constants tw_devices)
