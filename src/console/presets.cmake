# The console's preset and register menus, the drive menu with its turn choice, and
# saving the capture that sounds as a plain NAM file; the mend of the amp state after a
# workspace change.
list(APPEND CONSOLE_SOURCES ConsoleSeams.cpp AmpPresetMenu.cpp RegisterMenu.cpp DriveSteps.cpp DriveMenu.cpp CaptureName.cpp
    CaptureSaver.cpp StateRepair.cpp)
