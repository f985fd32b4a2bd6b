# The AMP station's pictures: the picture choice and menu, and the whole-screen view (the
# device scope they show is in the block kit, src/editor, since the face kit shows it too).
list(APPEND PANELS_SOURCES CapturedBlockPictures.cpp ScopeTheater.cpp)
