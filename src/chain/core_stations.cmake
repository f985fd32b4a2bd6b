# Gate, cut filters, amp EQ, latency lines and the pure parts of the input and amp stages.
list(APPEND CHAIN_DSP_SOURCES
    AmpAlignment.cpp
    AmpLevelGain.cpp
    AmpMonitor.cpp
    AmpOffsetGain.cpp
    CutPair.cpp
    EqCascade.cpp
    EqSettings.cpp
    Gate.cpp
    LatencyLine.cpp
    PassThroughDevice.cpp
    PieceRamp.cpp)
