# The peer from before the block-end work was split is the test suite's reference copy.
tw_add_bench(chain_convolver_bench SOURCES ConvolverBench.cpp
    "${PROJECT_SOURCE_DIR}/tests/chain/reference/ReferenceConvolver.cpp" LIBS tw_chain_dsp)
target_include_directories(chain_convolver_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests/chain")
# The peers: JUCE's zero-latency convolution on the same response, input and block. The
# shared JUCE library leaves the DSP module out, so the bench compiles that one module on
# top of it (JUCE's core and the other modules come from the shared library, compiled
# once): one copy on JUCE's own FFT, and one on FFTW (which JUCE then prefers), in a program
# of its own since the two copies share every symbol name.
function(tw_bench_juce_dsp_library name)
    add_library(${name} STATIC "${JUCE_MODULES_DIR}/juce_dsp/juce_dsp.cpp")
    target_link_libraries(${name} PUBLIC juce_shared)
    target_compile_definitions(${name} PUBLIC JUCE_MODULE_AVAILABLE_juce_dsp=1 ${ARGN})
    set_target_properties(${name} PROPERTIES
        VISIBILITY_INLINES_HIDDEN ON C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
endfunction()

if(TONEWELL_WITH_JUCE AND EXISTS "${JUCE_MODULES_DIR}/juce_dsp/juce_dsp.cpp")
    tw_bench_juce_dsp_library(tw_bench_juce_dsp)
    target_link_libraries(chain_convolver_bench PRIVATE tw_bench_juce_dsp)
    target_compile_definitions(chain_convolver_bench PRIVATE TONEWELL_JUCE_PEER=1)

    tw_bench_juce_dsp_library(tw_bench_juce_dsp_fftw JUCE_DSP_USE_STATIC_FFTW=1)
    target_link_libraries(tw_bench_juce_dsp_fftw PUBLIC PkgConfig::FFTW3F)
    tw_add_bench(chain_convolver_fftw_peer_bench SOURCES ConvolverBench.cpp LIBS tw_chain_dsp tw_bench_juce_dsp_fftw)
    target_compile_definitions(chain_convolver_fftw_peer_bench PRIVATE TONEWELL_JUCE_PEER=1 TONEWELL_JUCE_FFTW=1)
endif()
