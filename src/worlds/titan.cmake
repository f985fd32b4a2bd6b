# CopperWren's titan sea: textures and start place, the craft's drive, the capsule glass
# and the shader constants the GL scene prints from the same numbers.
list(APPEND WORLDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/titan/RenewalClock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/titan/TitanTextures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/titan/CapsuleGlass.cpp
    ${CMAKE_CURRENT_LIST_DIR}/titan/TitanWorld.cpp
    ${CMAKE_CURRENT_LIST_DIR}/titan/TitanDrive.cpp
    )
list(APPEND WORLDS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/titan/TitanPrologues.cpp)
# Its OpenGL scene joins the worlds' GL library.
list(APPEND WORLDS_GL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/titan/TitanScene.cpp)
