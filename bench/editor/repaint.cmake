# Full repaint of the rig editor in the software renderer, and the message thread's CPU
# share while the editor idles with audio running (needs a display: run under Xvfb).
if(TARGET tw_editor)
    tw_add_bench(editor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/EditorBench.cpp LIBS tw_editor)
    target_precompile_headers(editor_bench REUSE_FROM tw_juce_pch)
endif()
