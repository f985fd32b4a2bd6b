# Final cabinet builds shared in a process and kept on disk: the same response as a fresh
# render, one render for askers at once, damaged entries passed over, the folder's bound.
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(cabinet_render_share_tests SOURCES RenderShareTest.cpp DiskRendersTest.cpp BuildKeyTest.cpp LIBS tw_cabinet JUCE)
endif()
