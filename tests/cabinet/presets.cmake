# Cabinet state text, factory presets and preset lists.
tw_add_gtest(tw_cabinet_preset_tests
    SOURCES CabStateTomlTest.cpp PresetsTest.cpp
    LIBS tw_cabinet_dsp)

# Every factory preset rendered through the IR builder.
tw_add_gtest(tw_cabinet_preset_render_tests
    SOURCES PresetRenderTest.cpp
    LIBS tw_cabinet_dsp)
