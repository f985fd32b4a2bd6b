# The worlds' simulations, pure (no JUCE, no GL): the Drive contract run on every world,
# terrain generation, the heightmap and each world's step.
tw_add_gtest(worlds_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/StateHash.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DriveContractTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HeightmapTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TerrainLayersTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PlainsWorldTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/IceWorldTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/VehicleMotionTest.cpp
    LIBS tw_worlds
    TIMEOUT 120)
target_include_directories(worlds_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
