# The Solvane world's drawing: the cabin art loader without GL, the scene with GL (under
# xvfb-run; skips without a display).
tw_add_gtest(solvane_cabin_art_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/LayerCropTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CabinArtLoaderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GeneratedTexturesTest.cpp
    LIBS tw_solvane_cabin_art tw_solvane_world
    TIMEOUT 120)
target_include_directories(solvane_cabin_art_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

if(TONEWELL_WITH_JUCE AND TARGET tw_solvane_gl)
    tw_add_gtest(solvane_scene_tests
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/SceneBuildTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/FrameDrawTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/GlCabinLayersTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/WorldSceneTest.cpp
        LIBS tw_solvane_gl tw_gl_harness JUCE
        TIMEOUT 300)
    target_include_directories(solvane_scene_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()

if(TONEWELL_WITH_JUCE AND TARGET tw_solvane_shipped_art)
    tw_add_gtest(solvane_shipped_art_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShippedArtTest.cpp
        LIBS tw_solvane_shipped_art JUCE)
    if(TARGET solvane_shipped_art_tests)
        target_include_directories(solvane_shipped_art_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/face")
    endif()
endif()
