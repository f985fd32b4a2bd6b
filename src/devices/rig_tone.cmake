# Tone sections of a rig (band designs, curves, minimum-phase FIRs, blend weights), the
# match records and the clean-match search.
list(APPEND DEVICES_DSP_SOURCES
    BandDesign.cpp
    CleanMatchSearch.cpp
    RigMatches.cpp
    RigPlayerMatches.cpp
    RigPlayerTone.cpp
    RigRecords.cpp
    ToneCurves.cpp
    ValueText.cpp)
list(APPEND DEVICES_DSP_LIBS tw_cabinet_dsp)
