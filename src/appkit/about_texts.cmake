# Version texts and the build stamp of the about panel.
list(APPEND APPKIT_SOURCES VersionTexts.cpp)
