# Stateless drawing helpers shared by every face control and product picture.
list(APPEND FACE_SOURCES OpaqueBounds.cpp ArtDrawing.cpp LineDrawing.cpp KeyDrawing.cpp Lettering.cpp WholePixels.cpp)
