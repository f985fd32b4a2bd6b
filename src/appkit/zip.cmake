# The table of contents of a zip archive, checked before JUCE's zip reader opens it.
list(APPEND APPKIT_DSP_SOURCES ZipDirectory.cpp)
