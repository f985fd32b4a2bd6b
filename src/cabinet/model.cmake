# The cabinet model: description texts, the physical model and renderer, the IR builder
# and the request jobs (pure C++).
list(APPEND CABINET_DSP_SOURCES
    BassCatalog.cpp
    Biquad.cpp
    BinContext.cpp
    BinFunction.cpp
    BuiltInTables.cpp
    Cab.cpp
    CabRender.cpp
    CabRequest.cpp
    Catalog.cpp
    ComplexFft.cpp
    ConePhases.cpp
    DescriptionTable.cpp
    GuitarCatalog.cpp
    IrBuilder.cpp
    IrCache.cpp
    KeyReaders.cpp
    MicModel.cpp
    ModelMath.cpp
    NoiseTail.cpp
    PairRenderer.cpp
    RenderMemory.cpp
    RoomModel.cpp
    Shot.cpp
    WavImage.cpp
    "${CMAKE_CURRENT_BINARY_DIR}/DescriptionTexts.cpp")

# The two description texts are embedded as raw string literals. The file is rewritten
# only when a text changes, and editing a text re-runs this step.
set(tw_cabinet_texts
    "${PROJECT_SOURCE_DIR}/resources/cabinets/cabinets.txt"
    "${PROJECT_SOURCE_DIR}/resources/cabinets/guitar-cabinets.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${tw_cabinet_texts} "${CMAKE_CURRENT_SOURCE_DIR}/embed/DescriptionTexts.cpp.in")
file(READ "${PROJECT_SOURCE_DIR}/resources/cabinets/cabinets.txt" TW_BASS_TEXT)
file(READ "${PROJECT_SOURCE_DIR}/resources/cabinets/guitar-cabinets.txt" TW_GUITAR_TEXT)
foreach(text IN ITEMS TW_BASS_TEXT TW_GUITAR_TEXT)
    string(FIND "${${text}}" ")cabinet_text" clash)
    if(NOT clash EQUAL -1)
        message(FATAL_ERROR "A cabinet description text contains the embedding delimiter )cabinet_text")
    endif()
endforeach()
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/embed/DescriptionTexts.cpp.in"
    "${CMAKE_CURRENT_BINARY_DIR}/DescriptionTexts.cpp" @ONLY)
