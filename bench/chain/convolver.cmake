# The peer from before the block-end work was split is the test suite's reference copy.
tw_add_bench(chain_convolver_bench SOURCES ConvolverBench.cpp
    "${PROJECT_SOURCE_DIR}/tests/chain/reference/ReferenceConvolver.cpp" LIBS tw_chain_dsp)
target_include_directories(chain_convolver_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests/chain")
# The peer: JUCE's zero-latency convolution on the same response, input and block. The
# shared JUCE library leaves the DSP module out, so the bench gets its own small JUCE
# build of the modules it needs (compiled without the project's warning flags).
if(TONEWELL_WITH_JUCE AND TARGET juce::juce_dsp)
    add_library(tw_bench_juce_dsp STATIC)
    target_link_libraries(tw_bench_juce_dsp PRIVATE juce::juce_dsp PUBLIC juce::juce_recommended_config_flags)
    target_compile_definitions(tw_bench_juce_dsp PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 JUCE_STANDALONE_APPLICATION=1
        JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0 JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0
        INTERFACE $<TARGET_PROPERTY:tw_bench_juce_dsp,COMPILE_DEFINITIONS>)
    target_include_directories(tw_bench_juce_dsp SYSTEM
        INTERFACE $<TARGET_PROPERTY:tw_bench_juce_dsp,INCLUDE_DIRECTORIES>)
    target_link_libraries(chain_convolver_bench PRIVATE tw_bench_juce_dsp)
    target_compile_definitions(chain_convolver_bench PRIVATE TONEWELL_JUCE_PEER=1)
endif()
