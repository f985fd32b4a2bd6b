# The dashboards' part of the web face, with the build's face art: what the editor's hook
# writes and hands the export, and the whole export of one dashboard on screen.
if(TARGET tonewell_art_set)
    tw_add_gtest(dashboard_webface_tests SOURCES DashWebFaceTest.cpp LIBS tw_dashboard JUCE TIMEOUT 600 COST 9)
    if(TARGET dashboard_webface_tests)
        target_link_libraries(dashboard_webface_tests PRIVATE nlohmann_json::nlohmann_json)
        target_include_directories(dashboard_webface_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/face")
        tw_build_path(factory "${CMAKE_BINARY_DIR}/factory")
        target_compile_definitions(dashboard_webface_tests PRIVATE TONEWELL_ART_FACTORY=${factory})
        add_dependencies(dashboard_webface_tests tonewell_art_set)
    endif()
endif()
