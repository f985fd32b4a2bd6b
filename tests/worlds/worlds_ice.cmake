# The ice world's meshes, sky and frame maths join the pure worlds binary.
target_sources(worlds_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/IceMeshesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IceFrameTest.cpp)
# The ice scene against a real context; needs the X display xvfb-run gives, skips without.
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(ice_scene_tests
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/StateHash.cpp
            ${CMAKE_CURRENT_LIST_DIR}/IceSceneTest.cpp
        LIBS tw_worlds tw_gl_harness JUCE
        TIMEOUT 300)
endif()
if(TARGET ice_scene_tests)
    target_include_directories(ice_scene_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()
