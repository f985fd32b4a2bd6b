# The tuner face.
list(APPEND FACE_SOURCES TunerFace.cpp)
