# The whole rig processor, every block on, with and without a capture (JUCE needed).
if(TARGET tw_processor)
    tw_add_bench(processor_chain_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChainBench.cpp LIBS tw_processor tw_checkout_paths)
    target_precompile_headers(processor_chain_bench REUSE_FROM tw_juce_pch)
endif()
