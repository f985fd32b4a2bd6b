# The device list of the setup panel's AMP tab, on temp folders and through the processor.
tw_add_gtest(panels_device_list_tests SOURCES DeviceListViewTest.cpp LIBS tw_editor tw_processor tw_qorb_writer JUCE TIMEOUT 240)
