# Handing folders and documents to the desktop's opener, and the one-line text prompt.
list(APPEND APPKIT_SOURCES OpenExternally.cpp TextPrompt.cpp)
