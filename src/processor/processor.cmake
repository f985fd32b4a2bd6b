list(APPEND PROCESSOR_SOURCES AmpProcessor.cpp AmpProcessorAudio.cpp AmpProcessorFrontStages.cpp
    AmpProcessorBackStages.cpp AmpProcessorOutputStages.cpp Product.cpp)
list(APPEND PROCESSOR_SOURCES AmpProcessorDynamicsStages.cpp ProcessorTick.cpp)
list(APPEND PROCESSOR_LIBS tw_chain tw_tuner_dsp)
