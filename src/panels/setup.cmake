# The setup panel and the option lists of its pages.
list(APPEND PANELS_SOURCES SettingsList.cpp SetupPanel.cpp)
