# The widgets on the dashboard: the glass film, the gear lever, the nav header and the speed
# read-out.
list(APPEND DASHBOARD_SOURCES GlassFilm.cpp DeviceGrid.cpp NavHeader.cpp SpeedHud.cpp GearLever.cpp)
