# The cabinet chooser panel and the signal monitor of the amp faces.
list(APPEND FACE_SOURCES CabPanel.cpp Monitor.cpp)
