# The dashboard's part of the amp web-face export.
list(APPEND DASHBOARD_SOURCES BrassLarkWebFace.cpp)
