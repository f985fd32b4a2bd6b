# The zip table-of-contents check, on hand-built and mutated archives.
tw_add_gtest(appkit_zip_tests SOURCES ZipDirectoryTest.cpp LIBS tw_appkit_dsp TIMEOUT 60)
