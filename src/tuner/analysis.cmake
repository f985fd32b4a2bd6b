# Tuner analysis: tuning table and preferences, the tuner ring, needle, steady-tone
# classifier, strobe, polyphonic analyser and the tuner tick (pure C++, no JUCE).
list(APPEND TUNER_DSP_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Analyzer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalyzerClusterFit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalyzerHum.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalyzerIntake.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalyzerPasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalyzerRefinement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalyzerSeeding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalyzerStringModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnalyzerVerdicts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CholeskySolve.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HumOscillators.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LagSums.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PitchTracker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Radix2Fft.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SteadyToneClassifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StiffStringFit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TunerPreferences.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TunerRing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TunerTick.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Tuning.cpp
)
