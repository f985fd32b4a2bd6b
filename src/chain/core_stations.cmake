# Gate, cut filters, amp EQ, latency lines and the pure parts of the input and amp stages.
list(APPEND CHAIN_DSP_SOURCES
    AmpAlignment.cpp
    AmpLevelGain.cpp
    AmpOffsetGain.cpp
    CutPair.cpp
    DryRing.cpp
    EqCascade.cpp
    EqSettings.cpp
    Gate.cpp
    InputMix.cpp
    LatencyLine.cpp
    LitWatch.cpp
    PassThroughDevice.cpp
    PieceRamp.cpp)
