# The interface palette and shared texts.
list(APPEND CONSTANTS_SOURCES Palette.cpp)
