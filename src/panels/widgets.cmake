# Levers, switches, tags and the latch key of the device block.
list(APPEND PANELS_SOURCES DetentLever.cpp ChannelLever.cpp VSwitch.cpp LatchKey.cpp PanelTags.cpp DeviceControls.cpp BassKnobs.cpp)
