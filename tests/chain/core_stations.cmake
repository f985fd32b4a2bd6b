tw_add_gtest(core_stations_tests
    SOURCES
        CutPairTest.cpp
        GateTest.cpp
        AmpEqTest.cpp
        LatencyLineTest.cpp
        AmpStageTest.cpp
    LIBS tw_chain_dsp
    TIMEOUT 60)
