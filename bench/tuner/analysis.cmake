# Per-tick cost of the tuner analysis (needle, strobe, polyphonic analyser, whole tick).
tw_add_bench(tuner_analysis_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/TunerBench.cpp LIBS tw_tuner_dsp)
