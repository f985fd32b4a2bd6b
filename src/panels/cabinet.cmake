# The CAB IR station: the cabinet block, its slot rows and its pictures.
list(APPEND PANELS_SOURCES CabinetBlock.cpp CabinetSlots.cpp CabWindow.cpp)
