# The IR browser: moves, renames, trashes, imports and folder creation on a temp tree.
tw_add_gtest(ir_browser_tests SOURCES IrTreeViewTest.cpp LIBS tw_editor JUCE)
