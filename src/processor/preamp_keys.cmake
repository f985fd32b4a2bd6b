# The keys of the selected device and its tone positions, which carry the device
# parameters across machines, added packs and rescans.
list(APPEND PROCESSOR_SOURCES AmpProcessorPreampKeys.cpp)
