# Art lookup and decoding, WebP output, the missing-data screen and the amp editor gate.
list(APPEND FACE_SOURCES ArtFolders.cpp WebpWriter.cpp FactoryMissingEditor.cpp AmpFaceEditor.cpp)
list(APPEND FACE_LIBS tw_editor tw_processor tw_cabinet PkgConfig::WEBP)
