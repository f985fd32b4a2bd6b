# Levers, switches, tags and the latch key of the device block (the detent lever they are
# made on is in the block kit, src/editor, since the face kit's levers use it too).
list(APPEND PANELS_SOURCES ChannelLever.cpp VSwitch.cpp LatchKey.cpp PanelTags.cpp DeviceControls.cpp BassKnobs.cpp)
