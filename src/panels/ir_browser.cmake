# The browser of the user's IR folder and its rows.
list(APPEND PANELS_SOURCES MiniButtons.cpp IrTreeView.cpp IrTreeRow.cpp)
