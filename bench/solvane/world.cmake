# The Solvane world's simulation: one frame's step (target well under 0.2 ms), the steps that
# also rebuild the corridor map, the ship's path prediction and the world's construction.
tw_add_bench(solvane_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/SolvaneBench.cpp LIBS tw_solvane_world)
