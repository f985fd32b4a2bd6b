# The AMP station with its pictures live: the message thread's CPU share while audio runs
# through the processor (needs a display: run under Xvfb), and each picture's paint.
if(TARGET tw_editor)
    tw_add_bench(amp_pictures_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/AmpPicturesBench.cpp LIBS tw_editor)
    target_precompile_headers(amp_pictures_bench REUSE_FROM tw_juce_pch)
endif()
