# Stage geometry measured from the face font: the cockpit's switch row.
list(APPEND FACE_SOURCES MossdenSwitchRow.cpp)
