# The AMP tab's list of the user's device packs: add, drop, remove, reveal.
list(APPEND PANELS_SOURCES DeviceListView.cpp)
