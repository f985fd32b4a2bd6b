# Walking folder trees that may hold links: the folders already entered, and plain files.
list(APPEND APPKIT_DSP_SOURCES VisitedFolders.cpp)
