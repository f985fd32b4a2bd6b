# The titan world's texture build and frame step.
tw_add_bench(titan_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/TitanBench.cpp LIBS tw_worlds)
# A titan frame on the GPU at design size and half scale, and the program build; needs the
# X display xvfb-run gives.
if(TARGET tw_gl_harness)
    tw_add_bench(titan_frame_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/TitanFrameBench.cpp LIBS tw_worlds tw_gl_harness)
endif()
