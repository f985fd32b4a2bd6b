# The learn glass over the face.
list(APPEND FACE_SOURCES LearnGlass.cpp)
