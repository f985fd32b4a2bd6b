# The simulation: portable maths, noise, route, craft assets and traffic, the governor, the
# world step, frame lights and the world object.
list(APPEND SOLVANE_WORLD_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PortableMath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Hash.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Noise.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Route.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CraftMesh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CraftDescription.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CraftTraffic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CraftAvoidance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Governor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SolvaneView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameLights.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CabinLightChoice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SolvaneDrive.cpp)
