# The AMP station's pictures: the device scope, the picture choice and menu, and the
# whole-screen view.
list(APPEND PANELS_SOURCES DeviceScope.cpp CapturedBlockPictures.cpp ScopeTheater.cpp)
