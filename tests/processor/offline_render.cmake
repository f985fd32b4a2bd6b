# Offline renders that begin right after a change the processor's tick has not seen yet.
tw_add_gtest(processor_offline_render_tests SOURCES OfflineRenderTest.cpp LIBS tw_processor JUCE)
