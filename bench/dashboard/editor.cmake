# The dashboard editor's full repaint at its design size, on the art program's art.
if(TARGET tw_dashboard AND TARGET tw_art)
    tw_add_bench(dashboard_editor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/DashEditorBench.cpp LIBS tw_dashboard tw_art)
    target_precompile_headers(dashboard_editor_bench REUSE_FROM tw_juce_pch)
endif()
