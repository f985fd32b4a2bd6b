# The Solvane scene on the GPU (llvmpipe under xvfb-run): frames of the moving world timed by
# the wall clock at the design size and at half scale, the scene build, and a light set's load.
if(TARGET tw_solvane_gl AND TARGET tw_gl_harness)
    tw_add_bench(solvane_scene_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/SolvaneSceneBench.cpp
        LIBS tw_solvane_gl tw_gl_harness)
endif()
