# Impulse-response folders on disk: the user's IR folders and their sorted library tree,
# the factory cabinet sets, and the checks and copying of the user's IR import.
list(APPEND CABINET_SOURCES
    Cabinets.cpp
    IrFileCheck.cpp
    IrFolders.cpp
    IrLibrary.cpp)
list(APPEND CABINET_LIBS tw_appkit_dsp tw_constants_dsp)
list(APPEND CABINET_SOURCES IrFileImport.cpp UniqueChildFile.cpp)
