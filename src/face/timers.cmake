# Timer phases shared across a face.
list(APPEND FACE_SOURCES TimerPhase.cpp FrameLock.cpp)
