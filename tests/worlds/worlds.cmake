# The worlds' simulations, pure (no JUCE, no GL): the Drive contract run on every world,
# terrain generation, the heightmap and each world's step.
tw_add_gtest(worlds_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/StateHash.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DriveContractTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HeightmapTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TerrainLayersTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PlainsWorldTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PlainsMeshesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/IceWorldTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/VehicleMotionTest.cpp
    LIBS tw_worlds
    TIMEOUT 120)
target_include_directories(worlds_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The worlds' OpenGL scenes against a context of their own on the X display (xvfb-run):
# build, render into a framebuffer object and read back. Skips without a display.
tw_add_gtest(world_scenes_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/StateHash.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PlainsSceneTest.cpp
    LIBS tw_worlds tw_gl_harness JUCE
    TIMEOUT 300)
if(TARGET world_scenes_tests)
    target_include_directories(world_scenes_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()
