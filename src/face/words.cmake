# Word lettering, word keys and knob rings.
list(APPEND FACE_SOURCES WordDrawing.cpp WordKey.cpp KnobRing.cpp)
