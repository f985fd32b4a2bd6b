# The processor-drawn "1993" view of a world: palette, generated terrain, renderer.
list(APPEND DASHBOARD_SOURCES CpuPalette.cpp CpuTerrain.cpp CpuView.cpp)
list(APPEND DASHBOARD_LIBS tw_worlds)
