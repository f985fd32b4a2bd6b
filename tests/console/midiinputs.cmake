# A standalone program's MIDI inputs panel against injected MIDI inputs: layout of the
# command list (bounded for huge or binary text), sizes, hits, switching, Copy and Save.
tw_add_gtest(console_midi_inputs_tests
    SOURCES MidiInputsPanelTest.cpp
    LIBS tw_console JUCE TIMEOUT 120)
if(TARGET console_midi_inputs_tests)
    target_include_directories(console_midi_inputs_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/face")
endif()
