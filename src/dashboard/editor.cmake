# The dashboard editor: its art cache, picture, windscreen with the world and its pulse, the
# editor with its controls, hooks and menus, and the factory the wherry records reach.
list(APPEND DASHBOARD_SOURCES WherryLayouts.cpp DashArt.cpp DashboardPicture.cpp Windscreen.cpp BrassLarkEditor.cpp
    DashControls.cpp DashHooks.cpp DashboardFactory.cpp)
list(APPEND DASHBOARD_LIBS tw_gl)

# The wherry records make their worlds, and their editor factory opens this editor: whatever
# links the records links the worlds and the dashboard too (the static libraries resolve
# each other, as the records and the console do).
tw_link_public(tw_products tw_worlds)
target_link_libraries(tw_products INTERFACE tw_dashboard)
