# The console's preset, register and drive menus and capture saving, as menu models on
# real amp processors in the test's own home.
tw_add_gtest(console_preset_tests SOURCES PresetMenuTest.cpp RegisterMenuTest.cpp DriveMenuTest.cpp CaptureSaverTest.cpp
    StateRepairTest.cpp
    LIBS tw_console tw_qorb_writer JUCE TIMEOUT 120)
if(TARGET console_preset_tests)
    target_include_directories(console_preset_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/products")
endif()
