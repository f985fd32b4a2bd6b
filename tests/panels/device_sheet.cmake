tw_add_gtest(panels_device_sheet_tests SOURCES DeviceSheetTest.cpp LIBS tw_editor JUCE TIMEOUT 120)
