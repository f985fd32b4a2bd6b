# The rig's preset files and preset menu, and the demo strip with its loop chooser. The
# preset store is shared with the amp products, which reach it through this library.
list(APPEND PANELS_SOURCES RigPresets.cpp PresetMenu.cpp Selector.cpp DemoStrip.cpp ../products/PresetStore.cpp
    ../products/PresetChecks.cpp)
