# The drawn cabinet: its drawing interface, the picture and the block's component.
list(APPEND PANELS_SOURCES CabPicker.cpp CabinetSketch.cpp)
