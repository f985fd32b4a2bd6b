# The processor's side of the captured-device block: the device parameter selects a pack,
# whose starting capture the amp stage then plays.
list(APPEND PROCESSOR_SOURCES AmpProcessorRig.cpp)
list(APPEND PROCESSOR_LIBS tw_devices)
