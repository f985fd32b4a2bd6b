# The devices and trademarks overlay: the notice, the unit table and its lists.
list(APPEND PANELS_SOURCES DisclaimerPanel.cpp DeviceTable.cpp DeviceList.cpp)
