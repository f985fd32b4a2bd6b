# The peer from before the block-end work was split is the test suite's reference copy.
tw_add_bench(chain_convolver_bench SOURCES ConvolverBench.cpp
    "${PROJECT_SOURCE_DIR}/tests/chain/reference/ReferenceConvolver.cpp" LIBS tw_chain_dsp)
target_include_directories(chain_convolver_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests/chain")
# The peers: JUCE's zero-latency convolution on the same response, input and block. The
# shared JUCE library leaves the DSP module out, so the bench gets its own small JUCE
# builds of the modules it needs (compiled without the project's warning flags): one on
# JUCE's own FFT, and one on FFTW (which JUCE then prefers), in a program of its own since
# the two builds share every symbol name.
function(tw_bench_juce_dsp_library name)
    add_library(${name} STATIC)
    target_link_libraries(${name} PRIVATE juce::juce_dsp PUBLIC juce::juce_recommended_config_flags)
    target_compile_definitions(${name} PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 JUCE_STANDALONE_APPLICATION=1
        JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0 JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 ${ARGN}
        INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name} SYSTEM
        INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
endfunction()

if(TONEWELL_WITH_JUCE AND TARGET juce::juce_dsp)
    tw_bench_juce_dsp_library(tw_bench_juce_dsp)
    target_link_libraries(chain_convolver_bench PRIVATE tw_bench_juce_dsp)
    target_compile_definitions(chain_convolver_bench PRIVATE TONEWELL_JUCE_PEER=1)

    tw_bench_juce_dsp_library(tw_bench_juce_dsp_fftw JUCE_DSP_USE_STATIC_FFTW=1)
    target_link_libraries(tw_bench_juce_dsp_fftw PUBLIC PkgConfig::FFTW3F)
    tw_add_bench(chain_convolver_fftw_peer_bench SOURCES ConvolverBench.cpp LIBS tw_chain_dsp tw_bench_juce_dsp_fftw)
    target_compile_definitions(chain_convolver_fftw_peer_bench PRIVATE TONEWELL_JUCE_PEER=1 TONEWELL_JUCE_FFTW=1)
endif()
