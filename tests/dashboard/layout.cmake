# Each product's dashboard layout and the console places and look made from it.
tw_add_gtest(dashboard_layout_tests SOURCES DashLayoutTest.cpp LIBS tw_dashboard JUCE TIMEOUT 60)
