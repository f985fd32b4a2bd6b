tw_add_gtest(real_fft_tests SOURCES RealFftTest.cpp LIBS tw_chain_dsp)
tw_add_gtest(partitioned_convolver_tests SOURCES PartitionedConvolverTest.cpp ZeroPagesTest.cpp LIBS tw_chain_dsp)
tw_add_gtest(convolver_schedule_tests SOURCES ConvolverScheduleTest.cpp reference/ReferenceConvolver.cpp
    LIBS tw_chain_dsp)
