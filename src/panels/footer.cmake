# The rig's footer and its per-stage load breakdown.
list(APPEND PANELS_SOURCES Footer.cpp LoadBreakdown.cpp)
