# Input routing of the console: keys, clicks and file drops, and the readouts of its
# refresh tick.
list(APPEND CONSOLE_SOURCES KeyRoutes.cpp PointerRoutes.cpp FileDrops.cpp TickReadouts.cpp)
list(APPEND CONSOLE_LIBS tw_appkit)
