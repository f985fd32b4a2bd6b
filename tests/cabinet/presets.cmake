# Cabinet state text, factory presets, preset lists and the look's text arithmetic.
tw_add_gtest(tw_cabinet_preset_tests
    SOURCES CabStateTomlTest.cpp PresetsTest.cpp TrackedTextTest.cpp
    LIBS tw_cabinet_dsp)

# Factory presets through the description texts and the IR builder.
tw_add_gtest(tw_cabinet_preset_render_tests
    SOURCES PresetRenderTest.cpp
    LIBS tw_cabinet_dsp)

# What needs JUCE: the user preset folder in the documents folder, and the cab builder's
# default font and text routines drawn into a software image.
tw_add_gtest(tw_cabinet_presets_juce_tests
    SOURCES LookTest.cpp PresetsUserTest.cpp
    LIBS tw_cabinet
    JUCE)

# Every factory preset's live and final builds against hashes recorded from the renderer.
tw_add_gtest(tw_cabinet_render_hash_tests
    SOURCES PresetRenderHashTest.cpp
    LIBS tw_cabinet_dsp
    TIMEOUT 600)
