list(APPEND PANELS_SOURCES CapturedBlockPanel.cpp)
list(APPEND PANELS_SOURCES CapturedBlockStation.cpp)
