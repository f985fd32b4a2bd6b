# Real FFT (FFTW single precision) and the zero-latency partitioned convolver.
list(APPEND CHAIN_DSP_SOURCES RealFft.cpp PartitionedConvolver.cpp ZeroPages.cpp)
list(APPEND CHAIN_DSP_LIBS PkgConfig::FFTW3F)
# The vector paths must give the plain loops' bits: no fused multiply-adds.
set_source_files_properties(RealFft.cpp PartitionedConvolver.cpp PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
