# The DEVICE and PHOTO pictures of the AMP station: text lines, circuit icons, photograph.
list(APPEND PANELS_SOURCES DeviceSheet.cpp)
# Pack photographs read and decoded on a worker thread.
list(APPEND PANELS_SOURCES PhotoLoader.cpp)
