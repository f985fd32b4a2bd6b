# Shared choice lists and the factory cabinet IR table.
list(APPEND CONSTANTS_DSP_SOURCES FactoryIrTable.cpp)
list(APPEND CONSTANTS_SOURCES ChoiceLists.cpp)
