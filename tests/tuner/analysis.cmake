# Tests of the tuner analysis (pure; no JUCE).
tw_add_gtest(tuner_analysis_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/TunerSignals.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TuningTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TunerRingTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PolyphonicTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NeedleTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SteadyToneTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/StrobeTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HumEstimateTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ClusterFitTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TunerTickTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AnalysisStepsTest.cpp
    LIBS tw_tuner_dsp
    TIMEOUT 120)
target_include_directories(tuner_analysis_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
