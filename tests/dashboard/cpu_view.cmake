# The processor-drawn "1993" view over an injected clock.
tw_add_gtest(dashboard_cpu_view_tests SOURCES CpuViewTest.cpp LIBS tw_dashboard JUCE TIMEOUT 120)
