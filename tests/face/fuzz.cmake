# Bounded fuzz runs of the amp faces' art readers and of the products' reading of the
# environment, under AddressSanitizer and UBSan: the readers' sources are compiled once more
# with the sanitizers into an object library (with a precompiled header of its own: the
# shared one was built without them) and linked into the two driver programs ahead of the
# libraries they come from, whose other parts, and JUCE, are linked as built. The allocation
# counter of the other tests is left out: it would replace the sanitizer's malloc. A memory
# error or undefined behaviour fails the test through the exit code.
if(NOT TONEWELL_WITH_JUCE OR NOT TARGET tw_products OR NOT TARGET tw_exports OR NOT TARGET tw_solvane_shipped_art
   OR NOT TARGET tw_testmain_juce OR NOT TARGET tonewell_art_set)
    return()
endif()

set(readers_fuzz_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
set(readers_fuzz_sources
    appkit/Utf8Sequence.cpp appkit/XmlCheck.cpp appkit/CheckedXml.cpp appkit/CheckedSvg.cpp appkit/CheckedFileBytes.cpp
    appkit/VisitedFolders.cpp appkit/PictureDecode.cpp appkit/EnvironmentText.cpp appkit/EnvironmentString.cpp
    appkit/AppSupport.cpp face/ArtFolders.cpp console/MidiPanel.cpp solvane/cabin/CabinLight.cpp
    solvane/world/ShippedArt.cpp solvane/world/CraftMesh.cpp solvane/world/CraftDescription.cpp
    exports/LiveShotOptions.cpp mossden/SkyModes.cpp)
list(TRANSFORM readers_fuzz_sources PREPEND "${PROJECT_SOURCE_DIR}/src/")
# These objects stand in for the libraries' own, so in their libraries each source stays an
# object of its own, out of the unity batches: a batch pulled in for its other sources would
# define the readers twice.
foreach(source IN LISTS readers_fuzz_sources)
    get_filename_component(folder "${source}" DIRECTORY)
    set_source_files_properties("${source}" DIRECTORY "${folder}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()
# The readers that use no JUCE are compiled without the precompiled JUCE headers.
set(readers_fuzz_pure appkit/Utf8Sequence.cpp appkit/XmlCheck.cpp appkit/VisitedFolders.cpp appkit/EnvironmentText.cpp
    appkit/AppSupport.cpp solvane/world/CraftMesh.cpp solvane/world/CraftDescription.cpp)
list(TRANSFORM readers_fuzz_pure PREPEND "${PROJECT_SOURCE_DIR}/src/")
set_source_files_properties(${readers_fuzz_pure} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
set(readers_fuzz_tests ArtReadersFuzz.cpp ArtReadersFuzzTest.cpp EnvironmentFuzz.cpp EnvironmentFuzzTest.cpp)
# JUCE's recommended flags put -O3 after a target's own options, so the quick level of the
# sanitized build is set on each source (in this folder's targets only).
set_source_files_properties(${readers_fuzz_sources} ${readers_fuzz_tests} PROPERTIES COMPILE_OPTIONS "-O1")

add_library(tw_readers_fuzz_objects OBJECT ${readers_fuzz_sources})
target_link_libraries(tw_readers_fuzz_objects PUBLIC tw_products tw_exports tw_solvane_shipped_art)
target_include_directories(tw_readers_fuzz_objects PUBLIC "${PROJECT_SOURCE_DIR}/src")
target_compile_options(tw_readers_fuzz_objects PUBLIC ${readers_fuzz_flags} -fno-omit-frame-pointer)
target_link_options(tw_readers_fuzz_objects PUBLIC ${readers_fuzz_flags})
target_precompile_headers(tw_readers_fuzz_objects PRIVATE "${PROJECT_SOURCE_DIR}/cmake/JucePch.h")

foreach(program IN ITEMS face_art_readers_fuzz face_environment_fuzz)
    if(program STREQUAL "face_art_readers_fuzz")
        add_executable(${program} ArtReadersFuzz.cpp ArtReadersFuzzTest.cpp)
    else()
        add_executable(${program} EnvironmentFuzz.cpp EnvironmentFuzzTest.cpp)
    endif()
    target_link_libraries(${program} PRIVATE tw_readers_fuzz_objects tw_testmain_juce GTest::gtest tw_warnings
        tw_checkout_paths)
    target_include_directories(${program} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests/support"
                                                  "${PROJECT_SOURCE_DIR}/tests/appkit")
    tw_build_path(faces "${CMAKE_BINARY_DIR}/factory/Faces")
    target_compile_definitions(${program} PRIVATE TONEWELL_ART_FACES=${faces})
    target_precompile_headers(${program} REUSE_FROM tw_readers_fuzz_objects)
    add_dependencies(${program} tonewell_art_set)
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/readers_fuzz_lsan.supp")
endforeach()
