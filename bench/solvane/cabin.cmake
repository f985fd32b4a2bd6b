# The cabin console's repaint with the CPU cabin and one light set's build, on the art
# program's art.
if(TARGET tw_solvane_cabin AND TARGET tw_art)
    tw_add_bench(solvane_cabin_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/CabinBench.cpp LIBS tw_solvane_cabin tw_art)
    target_precompile_headers(solvane_cabin_bench REUSE_FROM tw_juce_pch)
endif()
