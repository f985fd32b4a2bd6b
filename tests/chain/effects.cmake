tw_add_gtest(chain_effects_tests
    SOURCES
        CompressorTest.cpp
        DelayTest.cpp
        ReverbTest.cpp
        DriveTest.cpp
        PhaserTest.cpp
        ChorusTest.cpp
        OctaverTest.cpp
        EnvelopeFilterTest.cpp
    LIBS tw_chain_dsp)
