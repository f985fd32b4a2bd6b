# The rig's top bar: brand, undo and redo, snapshot registers, preset cell, window buttons.
list(APPEND PANELS_SOURCES Chrome.cpp RegisterButton.cpp)

# The maker's site the brand links to (product pages live under it): the maker's address.
set(TONEWELL_WEB_SITE "${TONEWELL_MAKER_ADDRESS}/")
set_property(SOURCE "${CMAKE_CURRENT_LIST_DIR}/Chrome.cpp" APPEND PROPERTY
    COMPILE_DEFINITIONS "TONEWELL_WEB_SITE=\"${TONEWELL_WEB_SITE}\"")
