# The dashboard editor idle on screen with audio running: the message thread's share of a
# core with the world, the "1993" view and the still behind the windscreen.
if(TARGET tw_dashboard AND TARGET tonewell_art_set)
    tw_add_bench(dashboard_idle_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/DashIdleBench.cpp LIBS tw_dashboard tw_checkout_paths)
    tw_build_path(factory "${CMAKE_BINARY_DIR}/factory")
    target_compile_definitions(dashboard_idle_bench PRIVATE TONEWELL_FACTORY=${factory})
    target_precompile_headers(dashboard_idle_bench REUSE_FROM tw_juce_pch)
    add_dependencies(dashboard_idle_bench tonewell_art_set)
endif()
