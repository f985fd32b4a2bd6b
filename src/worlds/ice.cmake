# TinFinch's ice moon: terrain with lineae, chaos and steel structures, the drive, and the
# GL-free parts of its scene (steel meshes, sky and weather, the frame's uniforms).
list(APPEND WORLDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ice/IceTerrain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ice/IceWorld.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ice/IceMeshes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ice/IceSky.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ice/IceFrame.cpp
    )
# Its OpenGL scene.
list(APPEND WORLDS_GL_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ice/IceScene.cpp
    )
