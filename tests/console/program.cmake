# The console in a standalone program against a plug-in holder the tests make: first start,
# the MIDI entry, the input picker's lines, full screen and the window's place (the window
# tests need a display: run under xvfb-run).
tw_add_gtest(console_program_tests
    SOURCES StandaloneConsoleTest.cpp
    LIBS tw_console JUCE TIMEOUT 120)
if(TARGET console_program_tests)
    target_include_directories(console_program_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/face")
endif()
