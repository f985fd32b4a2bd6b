# Knobs, sliders and faders.
list(APPEND FACE_SOURCES ArtKnob.cpp PlateSlider.cpp ColumnFader.cpp)
