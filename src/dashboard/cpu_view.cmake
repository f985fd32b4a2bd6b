# The processor-drawn "1993" view of a world: palette, generated terrain, renderer.
list(APPEND DASHBOARD_SOURCES CpuPalette.cpp CpuTerrain.cpp CpuView.cpp)
list(APPEND DASHBOARD_LIBS tw_worlds)
# Its frames are pinned in the tests: never fuse multiply-adds, so every machine draws alike.
set_source_files_properties(CpuPalette.cpp CpuTerrain.cpp CpuView.cpp PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
