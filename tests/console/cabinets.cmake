# Cabinet management of the amp consoles, on a real amp processor with a file cabinet table
# in a temporary home.
tw_add_gtest(console_cabinet_tests
    SOURCES CabinetAddTest.cpp CabinetEditTest.cpp CabinetPanelTest.cpp
    LIBS tw_console JUCE TIMEOUT 180)
if(TARGET console_cabinet_tests)
    target_include_directories(console_cabinet_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/products")
endif()
