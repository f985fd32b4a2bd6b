# TinFinch's ice moon: terrain with lineae, chaos and steel structures, and the drive.
list(APPEND WORLDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ice/IceTerrain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ice/IceWorld.cpp
    )
