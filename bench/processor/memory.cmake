# One product's resident memory by part for one instance, and for eight in one process.
if(TARGET tw_products AND TARGET tw_dashboard AND TARGET tonewell_art_set)
    tw_add_bench(processor_memory_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/MemoryBench.cpp
                 LIBS tw_products tw_dashboard tw_checkout_paths)
    tw_build_path(factory "${CMAKE_BINARY_DIR}/factory")
    target_compile_definitions(processor_memory_bench PRIVATE TONEWELL_FACTORY=${factory})
    target_precompile_headers(processor_memory_bench REUSE_FROM tw_juce_pch)
    add_dependencies(processor_memory_bench tonewell_art_set)
endif()
