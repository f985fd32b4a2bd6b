# The DEVICE and PHOTO pictures of the AMP station: text lines, circuit icons, photograph.
list(APPEND PANELS_SOURCES DeviceSheet.cpp)
