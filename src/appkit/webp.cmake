# Device photographs: WebP through libwebp, PNG and JPEG through libpng and libjpeg with
# their errors caught (the same libraries JUCE's image loaders are built on here).
pkg_check_modules(TW_PNG REQUIRED IMPORTED_TARGET GLOBAL libpng)
pkg_check_modules(TW_JPEG REQUIRED IMPORTED_TARGET GLOBAL libjpeg)
list(APPEND APPKIT_SOURCES PictureDecode.cpp)
list(APPEND APPKIT_LIBS PkgConfig::WEBP PkgConfig::TW_PNG PkgConfig::TW_JPEG)
