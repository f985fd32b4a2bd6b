# Repaint of each effect block of the strip at its design size, against a plain block frame
# of the same size.
if(TARGET tw_editor)
    tw_add_bench(effect_blocks_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/BlockBench.cpp LIBS tw_editor)
    target_precompile_headers(effect_blocks_bench REUSE_FROM tw_juce_pch)
endif()
