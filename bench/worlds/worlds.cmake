# Terrain generation per world (once per world, on the GL thread before its first frame)
# and one simulation step (every frame; the target is well under 0.2 ms).
tw_add_bench(worlds_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/WorldsBench.cpp LIBS tw_worlds)
