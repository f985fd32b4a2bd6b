# The impulse-response picture: file description, trim, zoom and filter handles, reading
# its bytes through the cabinet library's checked decoder.
if(TONEWELL_WITH_JUCE)
    tw_add_gtest(ir_wave_view_tests SOURCES IrWaveViewTest.cpp LIBS tw_appkit tw_cabinet JUCE)
endif()
