# BrassLark's plains: terrain, relics and the drive.
list(APPEND WORLDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plains/PlainsWorld.cpp
    )
