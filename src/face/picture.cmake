# The product picture base, the stage image and the name tag.
list(APPEND FACE_SOURCES Picture.cpp NameTag.cpp RepaintGate.cpp)
