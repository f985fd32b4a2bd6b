# The console's menus (tuner, input, output, settings, gate, boost, delay, reverb) built as
# plain menu models, the sheet that holds a larger panel over the face, and the panels it
# shows from these menus: the DSP load breakdown and the MIDI command list.
list(APPEND CONSOLE_SOURCES
    Sheet.cpp SheetSlot.cpp LoadSheet.cpp MidiPanel.cpp
    menus/ConsoleMenus.cpp menus/MenuEntries.cpp menus/TunerMenu.cpp menus/InputLines.cpp menus/OutputMenu.cpp menus/GateMenu.cpp
    menus/BoostMenu.cpp menus/SettingsMenu.cpp menus/DelayMenu.cpp menus/ReverbMenu.cpp)
