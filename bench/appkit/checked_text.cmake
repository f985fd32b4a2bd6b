# The checked XML and JSON readers on large texts: bytes per second of the check alone and
# of the check with JUCE's parser, for texts heavy with escapes and for refused ones.
if(TARGET tw_appkit)
    tw_add_bench(checked_text_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/CheckedTextBench.cpp LIBS tw_appkit)
    target_precompile_headers(checked_text_bench REUSE_FROM tw_juce_pch)
endif()
