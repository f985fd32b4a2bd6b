# BrassLark's plains: terrain, relics and the drive, and the meshes its scene draws.
list(APPEND WORLDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plains/PlainsWorld.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plains/PlainsMeshes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plains/PlainsFrame.cpp
    )
# Its OpenGL scene.
list(APPEND WORLDS_GL_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plains/PlainsScene.cpp
    )
