# The maker's mark: the clickable emblem, the mark mask, engraving and the badge plate.
list(APPEND FACE_SOURCES Emblem.cpp MarkDrawing.cpp)
