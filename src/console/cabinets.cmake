# Cabinet management: user IR files added, chosen, saved, renamed and removed, the cabinet
# panel over the rig and the drawn-cabinet menu.
list(APPEND CONSOLE_SOURCES CabinetFiles.cpp CabinetShelf.cpp RigCabPanel.cpp RigCabSource.cpp)
