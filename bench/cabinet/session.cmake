# A session of eight amp instances opening: CPU and wall time until every instance plays its
# final cabinet, with the user's cabinet cache empty and filled, beside eight unshared builds.
if(TARGET tw_dashboard AND TARGET tonewell_art_set)
    tw_add_bench(cabinet_session_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/SessionOpenBench.cpp LIBS tw_dashboard tw_checkout_paths)
    tw_build_path(factory "${CMAKE_BINARY_DIR}/factory")
    target_compile_definitions(cabinet_session_bench PRIVATE TONEWELL_FACTORY=${factory})
    target_precompile_headers(cabinet_session_bench REUSE_FROM tw_juce_pch)
    add_dependencies(cabinet_session_bench tonewell_art_set)
endif()
