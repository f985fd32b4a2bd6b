# Moving files into the desktop's Trash with the record that lets a file manager put them back.
list(APPEND APPKIT_SOURCES Trash.cpp)
