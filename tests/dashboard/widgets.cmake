# The dashboard's widgets, painted into images and driven through their mouse and timer
# callbacks.
tw_add_gtest(dashboard_widget_tests SOURCES GlassFilmTest.cpp NavHeaderTest.cpp GearLeverTest.cpp
    LIBS tw_dashboard JUCE TIMEOUT 120)
if(TARGET dashboard_widget_tests)
    target_include_directories(dashboard_widget_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/face")
endif()
