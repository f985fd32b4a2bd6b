# Art lookup and decoding, WebP output, the missing-data screen and the amp editor gate.
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(face_art_tests SOURCES ArtFoldersTest.cpp WebpWriterTest.cpp FactoryMissingTest.cpp
        LIBS tw_products JUCE)
endif()
