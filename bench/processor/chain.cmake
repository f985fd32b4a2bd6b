# The whole rig processor, every block on, with and without a capture (JUCE needed).
if(TARGET tw_processor)
    tw_add_bench(processor_chain_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChainBench.cpp LIBS tw_processor)
    target_precompile_headers(processor_chain_bench REUSE_FROM tw_juce_pch)
    target_compile_definitions(processor_chain_bench PRIVATE TONEWELL_NAM_FIXTURES="${TONEWELL_NAM_FIXTURES}")
endif()
