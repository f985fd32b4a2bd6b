# The amp stage's level and boost ramps in front of the rig player, and the scope rings
# and level-matched envelope the device panel draws (pure: no JUCE).
list(APPEND DEVICES_DSP_SOURCES StageRamps.cpp StageScope.cpp)
