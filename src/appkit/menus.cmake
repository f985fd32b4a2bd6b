# The menu hook every interface menu is shown through (the gallery and tests catch menus with it).
list(APPEND APPKIT_SOURCES MenuHook.cpp)
