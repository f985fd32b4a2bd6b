# The channel layout, the key/click/drop routes and the tick readouts of the console,
# on plain records and on real amp processors with device packs written by the tests; and
# a whole console whose channel changes, keys, clicks and tick act through its entry points.
tw_add_gtest(console_layout_tests
    SOURCES ChannelKeysTest.cpp ChannelPlacesTest.cpp ToneCurveTest.cpp CabinetStepsTest.cpp
        PictureLayoutTest.cpp ConsoleRoutesTest.cpp TickReadoutsTest.cpp ConsoleHandsTest.cpp
        StandInFaceTest.cpp
    LIBS tw_console JUCE TIMEOUT 120)
if(TARGET console_layout_tests)
    target_include_directories(console_layout_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/products" "${PROJECT_SOURCE_DIR}/tests/face")
endif()
