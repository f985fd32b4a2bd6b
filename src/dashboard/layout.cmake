# Each product's dashboard layout and the console places and look derived from it.
list(APPEND DASHBOARD_SOURCES DashLayout.cpp ConsoleFromLayout.cpp)
