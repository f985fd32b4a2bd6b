tw_add_gtest(chain_effects_tests SEPARATE
    SOURCES
        CompressorTest.cpp
        CompressorPairTest.cpp
        DelayTest.cpp
        DelayBoundsTest.cpp
        ReverbTest.cpp
        DriveTest.cpp
        DriveSolveTest.cpp
        reference/ReferenceDrive.cpp
        reference/ReferenceLevelDetector.cpp
        reference/ReferenceDynamicsCore.cpp
        reference/ReferenceCompressor.cpp
        DynamicsSpanTest.cpp
        DelaySilenceTest.cpp
        DelayShareTest.cpp
        reference/ReferenceDelay.cpp
        ReverbSilenceTest.cpp
        ReverbSpanTest.cpp
        reference/ReferenceReverb.cpp
        PhaserTest.cpp
        ChorusTest.cpp
        OctaverTest.cpp
        EnvelopeFilterTest.cpp
    LIBS tw_chain_dsp)

# The delay's line reads under the address sanitizer: the delay and the few sources it
# needs are compiled straight into the program with the sanitizer flags, so the rest of
# the build is untouched. A read outside a line fails the test through the exit code.
set(delay_asan_sources Delay.cpp MixedWetPath.cpp StationMix.cpp FilterMath.cpp)
list(TRANSFORM delay_asan_sources PREPEND "${PROJECT_SOURCE_DIR}/src/chain/")
add_executable(chain_delay_asan DelayBoundsTest.cpp ${delay_asan_sources})
target_include_directories(chain_delay_asan PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(chain_delay_asan PRIVATE GTest::gtest GTest::gtest_main)
set(delay_asan_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
tw_sanitized_build(chain_delay_asan ${delay_asan_flags})
gtest_discover_tests(chain_delay_asan DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
