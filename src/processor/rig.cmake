# The processor's side of the captured-device block: the device parameter selects a pack,
# whose rig the amp stage then plays through the rig player.
list(APPEND PROCESSOR_SOURCES AmpProcessorRig.cpp RigAmpDevice.cpp)
list(APPEND PROCESSOR_LIBS tw_devices)
