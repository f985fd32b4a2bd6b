# The device scope pictures drawn from a simulated audio feed.
tw_add_gtest(panels_device_scope_tests SOURCES DeviceScopeTest.cpp LIBS tw_editor JUCE TIMEOUT 120)
