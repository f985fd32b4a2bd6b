# The process's memory footprint from the kernel's status file.
tw_add_gtest(appkit_footprint_tests SOURCES MemoryFootprintTest.cpp LIBS tw_appkit_dsp)
