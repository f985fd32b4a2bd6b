# The AMP station's TONE picture and the fine tone analysis of its enlarged view.
list(APPEND PANELS_SOURCES FineToneAnalysis.cpp TonePicture.cpp)
