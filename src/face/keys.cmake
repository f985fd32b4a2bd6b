# Keys, lamps, meters and legends.
list(APPEND FACE_SOURCES PushButton.cpp Lamp.cpp SegmentMeter.cpp Legend.cpp)
