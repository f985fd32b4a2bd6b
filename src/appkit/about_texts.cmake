# Version texts and the build stamp of the about panel; opening web links without a shell
# and the clipboard, both replaceable in tests.
list(APPEND APPKIT_SOURCES VersionTexts.cpp WebLink.cpp Clipboard.cpp)
