# The Solvane face's own widgets: text readout, gain-reduction column, channel lever and the
# cabinet screen.
list(APPEND FACE_SOURCES emberline/Readout.cpp emberline/GrColumn.cpp emberline/ChannelLever.cpp emberline/CabinetScreen.cpp)
