list(APPEND PROCESSOR_SOURCES AmpProcessor.cpp AmpProcessorAudio.cpp Product.cpp ProcessorTick.cpp FreedPages.cpp LatencyTrace.cpp)
# The chain engine: the block loop and the stages' steps, in run order.
list(APPEND PROCESSOR_SOURCES ChainEngine.cpp ChainEngineFrontStages.cpp ChainEngineDynamicsStages.cpp
    ChainEngineBackStages.cpp ChainEngineOutputStages.cpp)
list(APPEND PROCESSOR_LIBS tw_chain tw_tuner_dsp)
