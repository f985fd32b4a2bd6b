# What the console does only in a standalone program, against the program's plug-in holder:
# full screen in the program's window, its remembered position and the first start's
# stereo setting; and the hover spots over the knob captions.
list(APPEND CONSOLE_SOURCES ConsoleProgram.cpp StandaloneHolder.cpp HoverSpot.cpp)
