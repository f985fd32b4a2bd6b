# The CAB IR station: the cabinet block, its slot rows and the places of its pictures.
list(APPEND PANELS_SOURCES CabinetBlock.cpp CabinetSlots.cpp CabinetPictureSlots.cpp CabWindow.cpp)
