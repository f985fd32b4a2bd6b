# Workspace, saved state and restore, timer tick, update store, demo loops and resources.
if(TONEWELL_WITH_JUCE)
    tw_embed_resources(TestResources
        MANIFEST "${CMAKE_CURRENT_SOURCE_DIR}/fixtures/resources/TestResources.list"
        FOLDERS "${CMAKE_CURRENT_SOURCE_DIR}/fixtures/resources"
        OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}/resources"
        SOURCES_VAR tw_test_resources_source)
    tw_add_gtest(state_tests
        SOURCES WorkspaceTest.cpp SavedStateTest.cpp StateRestoreTest.cpp StateGuardTest.cpp HostileStateTest.cpp TimerTickTest.cpp UpdateStoreTest.cpp
                DemoLoopsTest.cpp ResourcesTest.cpp ${tw_test_resources_source}
        LIBS tw_processor JUCE)
    target_include_directories(state_tests PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/resources")
endif()

# The host's blocks as a saving thread waits for them.
tw_add_gtest(block_watch_tests SOURCES BlockWatchTest.cpp LIBS tw_processor_dsp)
