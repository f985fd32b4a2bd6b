# The titan world's own simulation tests join the pure worlds binary.
target_sources(worlds_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TitanWorldTest.cpp)
