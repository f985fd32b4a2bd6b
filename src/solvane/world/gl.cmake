# The Solvane world's drawing: the cabin art loader (pure: mapped buffers, crop and
# resample, the loader thread, the generated textures) and the OpenGL scene (build, cabin
# layers, frame draw, the scene the world object drives).
if(NOT TARGET tw_solvane_cabin_art)
    tw_add_library(tw_solvane_cabin_art
        ${CMAKE_CURRENT_LIST_DIR}/MappedBytes.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LayerCrop.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CabinArtLoader.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GeneratedTextures.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NoiseImages.cpp)
    find_package(Threads REQUIRED)
    target_link_libraries(tw_solvane_cabin_art PUBLIC Threads::Threads tw_appkit_dsp)
endif()

if(TONEWELL_WITH_JUCE AND TARGET tw_gl AND NOT TARGET tw_solvane_gl)
    tw_add_juce_library(tw_solvane_gl
        ${CMAKE_CURRENT_LIST_DIR}/GlCabinLayers.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SolvaneGl.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SolvaneGlFrame.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SolvaneGlScene.cpp)
    target_link_libraries(tw_solvane_gl PUBLIC tw_solvane_cabin_art tw_solvane_world tw_gl tw_shaders)
endif()

# The shipped art source: pictures and craft files from the product's art folder.
if(TONEWELL_WITH_JUCE AND NOT TARGET tw_solvane_shipped_art)
    tw_add_juce_library(tw_solvane_shipped_art ${CMAKE_CURRENT_LIST_DIR}/ShippedArt.cpp)
    target_link_libraries(tw_solvane_shipped_art PUBLIC tw_solvane_cabin_art tw_solvane_world tw_face)
endif()
