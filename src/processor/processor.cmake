list(APPEND PROCESSOR_SOURCES AmpProcessor.cpp AmpProcessorAudio.cpp Product.cpp)
list(APPEND PROCESSOR_LIBS tw_chain)
