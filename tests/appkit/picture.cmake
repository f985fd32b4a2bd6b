tw_add_gtest(appkit_picture_tests SOURCES PictureDecodeTest.cpp LIBS tw_appkit JUCE TIMEOUT 60)
