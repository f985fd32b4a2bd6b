# Real FFT (FFTW single precision) and the zero-latency partitioned convolver.
list(APPEND CHAIN_DSP_SOURCES RealFft.cpp PartitionedConvolver.cpp)
list(APPEND CHAIN_DSP_LIBS PkgConfig::FFTW3F)
