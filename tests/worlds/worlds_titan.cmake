# The titan world's own simulation tests join the pure worlds binary.
target_sources(worlds_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TitanWorldTest.cpp)
# The titan scene against a real context; needs the X display xvfb-run gives, skips without.
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(titan_scene_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/TitanSceneTest.cpp
        LIBS tw_worlds tw_gl_harness JUCE TIMEOUT 300)
endif()
