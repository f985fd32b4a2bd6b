# The channel layout of the face: which keys a channel's switches get, where knobs, keys,
# group legends and tone curves sit, and the stepped cabinet slider.
list(APPEND CONSOLE_SOURCES SwitchWords.cpp RowLayout.cpp ToneCurve.cpp ChannelLayout.cpp CabinetSteps.cpp PictureLayout.cpp)
