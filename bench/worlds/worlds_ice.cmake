# The ice world drawn on the GPU: wall-clock ms a frame of the driving world (pipeline
# drained) at TinFinch's design-size windscreen box and at half scale, and the GL build. Runs under xvfb-run; needs the tests' GL bench.
if(TARGET tw_gl_harness)
    tw_add_bench(ice_scene_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/IceSceneBench.cpp LIBS tw_worlds tw_gl_harness)
endif()
