# A program's first window and its quit, watched from outside through the X display: used by
# first-window.sh, which starts MorrowgateAmp on two pinned (and busied) cores.
find_package(X11)
if(X11_FOUND)
    add_executable(solvane_window_watch ${CMAKE_CURRENT_LIST_DIR}/WindowWatch.cpp)
    target_link_libraries(solvane_window_watch PRIVATE ${X11_LIBRARIES} tw_warnings)
    target_include_directories(solvane_window_watch PRIVATE ${X11_INCLUDE_DIR})
endif()
