# The dashboard editor: the windscreen with a recording world, and the editor of each
# product on its art, driven through its hooks, keys and menus.
tw_add_gtest(dashboard_windscreen_tests SOURCES WindscreenTest.cpp
    LIBS tw_dashboard tw_gl_harness JUCE TIMEOUT 120)
tw_add_gtest(dashboard_editor_tests SOURCES DashEditorTest.cpp DashArtTest.cpp
    LIBS tw_dashboard tw_art JUCE TIMEOUT 300)
if(TARGET dashboard_editor_tests)
    target_include_directories(dashboard_editor_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/face" "${PROJECT_SOURCE_DIR}/tests/products")
endif()
tw_add_gtest(dashboard_record_tests SOURCES WherryRecordsTest.cpp LIBS tw_dashboard JUCE TIMEOUT 60)
