list(APPEND PANELS_SOURCES CapturedBlockPanel.cpp)
