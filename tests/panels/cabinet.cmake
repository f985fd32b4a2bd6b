# The CAB IR station: its lists, menus, slot rows, stepping and dropped files, over a real
# processor.
tw_add_gtest(cabinet_block_tests
    SOURCES CabinetBlockTest.cpp
    LIBS tw_editor JUCE TIMEOUT 240)
