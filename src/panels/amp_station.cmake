list(APPEND PANELS_SOURCES CapturedBlockPanel.cpp WidgetSlots.cpp CachedFlag.cpp)
