# Effect blocks: compressor, drive, phaser, delay, reverb, chorus, octaver, envelope filter.
list(APPEND CHAIN_DSP_SOURCES
    GainComputer.cpp
    LevelDetector.cpp
    DynamicsCore.cpp
    CompGraphFeed.cpp
    Compressor.cpp
    Drive.cpp
    MixedWetPath.cpp
    Delay.cpp
    Reverb.cpp
    Phaser.cpp
    Chorus.cpp
    ChorusTrace.cpp
    EnvelopeTrace.cpp
    OctaveScopeFeed.cpp
    Octaver.cpp
    EnvelopeFilter.cpp
)
