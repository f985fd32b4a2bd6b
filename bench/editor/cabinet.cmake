# From the rig editor's arrow key to the next featured cabinet playing, against a direct
# request for the same cabinet.
if(TARGET tw_editor)
    tw_add_bench(cabinet_step_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/CabinetStepBench.cpp LIBS tw_editor)
    target_precompile_headers(cabinet_step_bench REUSE_FROM tw_juce_pch)
endif()
