# Effect blocks: compressor, drive, phaser, delay, reverb, chorus, octaver, envelope filter.
list(APPEND CHAIN_DSP_SOURCES
    GainComputer.cpp
    LevelDetector.cpp
    DynamicsCore.cpp
    CompGraphFeed.cpp
    Compressor.cpp
    CompressorPair.cpp
    Drive.cpp
    DiodePairSolver.cpp
    DiodePairSolverAvx2.cpp
    SpanMath.cpp
    SpanMathAvx2.cpp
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
# The four-lane paths of the diode-pair solve and of the dynamics' powers and logarithms,
# picked at run time.
set_source_files_properties(DiodePairSolverAvx2.cpp SpanMathAvx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma;-fsemantic-interposition")
