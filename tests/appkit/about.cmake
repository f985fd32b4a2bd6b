# Version texts and build stamp; the update checker (pure rules and a loopback server).
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(version_texts_tests SOURCES VersionTextsTest.cpp LIBS tw_appkit JUCE)
    tw_add_gtest(update_checker_tests SOURCES UpdateCheckerTest.cpp LoopbackServer.cpp LIBS tw_appkit JUCE TIMEOUT 120)
endif()
# The version badge, the about overlay and the about and update panel.
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(version_badge_tests SOURCES VersionBadgeTest.cpp LIBS tw_editor JUCE)
    if(TARGET version_badge_tests)
        target_compile_definitions(version_badge_tests PRIVATE TONEWELL_MAKER_ADDRESS_FOR_TESTS="${TONEWELL_MAKER_ADDRESS}")
    endif()
endif()
