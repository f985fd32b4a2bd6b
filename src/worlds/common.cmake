# What every world shares: the Drive interface, hashes, the fractal field and terrain layers,
# the byte heightmap and the stand-in for a scene that is not drawn yet.
list(APPEND WORLDS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Drive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorldHash.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FractalField.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TerrainLayers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Heightmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CellCamera.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UnbuiltScene.cpp)
