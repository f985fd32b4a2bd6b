# The TONE picture's analysis steps (fine analysis update, analyser frame, column read-out),
# against the same steps on the plain complex transform.
if(TARGET tw_editor)
    tw_add_bench(tone_analysis_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ToneAnalysisBench.cpp LIBS tw_editor)
    target_precompile_headers(tone_analysis_bench REUSE_FROM tw_juce_pch)
endif()
