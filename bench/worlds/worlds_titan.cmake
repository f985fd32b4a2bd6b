# The titan world's texture build and frame step.
tw_add_bench(titan_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/TitanBench.cpp LIBS tw_worlds)
