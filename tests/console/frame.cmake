# The console's frame, binding and wiring on an amp processor with plain art; the audio
# thread with a console open; the consoles of every amp product in their plug-ins.
tw_add_gtest(console_frame_tests
    SOURCES ConsoleFrameTest.cpp ConsoleBindingTest.cpp ConsoleAudioTest.cpp
    LIBS tw_console JUCE TIMEOUT 180)
if(TARGET console_frame_tests)
    target_include_directories(console_frame_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/face")
endif()

if(TONEWELL_WITH_JUCE AND TARGET tonewell_art_set)
    set(console_plugins)
    foreach(row IN LISTS TONEWELL_PLUGIN_TABLE)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 plugin)
        list(APPEND console_plugins ${plugin}_VST3 ${plugin}_LV2)
    endforeach()
    tw_add_gtest(console_host_tests SOURCES ConsoleHostTest.cpp LIBS tw_x_barrier juce_shared JUCE TIMEOUT 600 COST 45)
    target_include_directories(console_host_tests PRIVATE "${CMAKE_BINARY_DIR}/tests/au")
    tw_build_path(factory "${CMAKE_BINARY_DIR}/factory")
    target_compile_definitions(console_host_tests PRIVATE TONEWELL_ART_FACTORY=${factory})
    add_dependencies(console_host_tests ${console_plugins} tonewell_art_set)
endif()
