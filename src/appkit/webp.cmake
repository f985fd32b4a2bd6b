# Device photographs: WebP through libwebp, other picture formats through JUCE's loaders.
list(APPEND APPKIT_SOURCES PictureDecode.cpp)
list(APPEND APPKIT_LIBS PkgConfig::WEBP)
