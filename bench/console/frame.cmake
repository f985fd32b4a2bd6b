# The amp consoles: a full repaint at design size and the construction of each product's console.
if(TARGET tw_devtools)
    tw_add_bench(console_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConsoleBench.cpp LIBS tw_devtools)
    target_precompile_headers(console_bench REUSE_FROM tw_juce_pch)
endif()
