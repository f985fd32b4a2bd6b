# The worlds' OpenGL scenes: one JUCE library over the GL helpers (src/gl) and the shader
# loader. Each world's fragment appends its GL sources to WORLDS_GL_SOURCES; the simulations
# in tw_worlds stay free of JUCE and GL. Whatever links the worlds (the product records, the
# tests, the benchmarks) gets the scenes with them when JUCE is built.
function(tw_add_world_scenes)
    if(NOT WORLDS_GL_SOURCES)
        return()
    endif()
    tw_add_juce_library(tw_world_scenes ${WORLDS_GL_SOURCES})
    target_link_libraries(tw_world_scenes PUBLIC tw_gl tw_shaders tw_worlds)
    # The scenes rebuild the worlds' placements and heights: never fuse multiply-adds.
    target_compile_options(tw_world_scenes PRIVATE -ffp-contract=off)
    target_link_libraries(tw_worlds INTERFACE tw_world_scenes)
endfunction()

if(TONEWELL_WITH_JUCE)
    cmake_language(DEFER CALL tw_add_world_scenes)
endif()
