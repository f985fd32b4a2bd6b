# The process's memory footprint, read from the kernel's status file.
list(APPEND APPKIT_DSP_SOURCES MemoryFootprint.cpp)
