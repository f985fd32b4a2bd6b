# The settings store (two stores and two processes on one file), the cached preferences
# and the settings keys.
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(settings_tests SOURCES SettingsStoreTest.cpp LIBS tw_processor JUCE)
endif()
