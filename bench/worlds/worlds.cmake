# Terrain generation per world (once per world, on the GL thread before its first frame)
# and one simulation step (every frame; the target is well under 0.2 ms).
tw_add_bench(worlds_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/WorldsBench.cpp LIBS tw_worlds)
# The worlds drawn on the GPU: wall-clock ms a frame of a driving world (pipeline drained) at
# the design-size box and at half scale, and the GL build. Runs under xvfb-run; needs the tests' GL bench.
if(TARGET tw_gl_harness)
    tw_add_bench(world_scenes_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/WorldScenesBench.cpp LIBS tw_worlds tw_gl_harness)
endif()
