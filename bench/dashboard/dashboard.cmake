# The "1993" view's frame and the glass film's texture.
if(TARGET tw_dashboard)
    tw_add_bench(dashboard_bench SOURCES DashboardBench.cpp LIBS tw_dashboard)
    target_precompile_headers(dashboard_bench REUSE_FROM tw_juce_pch)
endif()
