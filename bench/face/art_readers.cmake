# The art readers on hand-made files (text that is not UTF-8, marks JUCE's SVG builder broke
# on, headers claiming huge pictures, links to devices, pipes), beside their peers: time and
# the rise of the peak memory, and an editor opened on such art as a host opens it.
if(TARGET tw_products AND TARGET tonewell_art_set)
    tw_add_bench(art_readers_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ArtReadersBench.cpp LIBS tw_products tw_checkout_paths)
    target_precompile_headers(art_readers_bench REUSE_FROM tw_juce_pch)
    tw_build_path(faces "${CMAKE_BINARY_DIR}/factory/Faces")
    target_compile_definitions(art_readers_bench PRIVATE TONEWELL_ART_FACES=${faces})
    add_dependencies(art_readers_bench tonewell_art_set)
endif()
