# The amp stage's loadable capture and the tuner's timer step.
list(APPEND PROCESSOR_SOURCES CapturedAmpDevice.cpp AmpProcessorCapture.cpp AmpProcessorTuner.cpp)
list(APPEND PROCESSOR_LIBS tw_devices tw_tuner_dsp)
