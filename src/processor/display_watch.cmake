# Who watches the processor's displays, and the display-only work skipped while nobody does.
list(APPEND PROCESSOR_SOURCES DisplayWatch.cpp AmpProcessorDisplays.cpp)
