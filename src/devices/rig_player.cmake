# The rig player: control selection, model loading, alignment, filter sections, clean
# blend and the amp-stage audio path.
list(APPEND DEVICES_DSP_SOURCES
    AlignDelayLine.cpp
    CaptureSearch.cpp
    DeviceMatch.cpp
    PlayerCutFilters.cpp
    RigMatches.cpp
    RigPlayer.cpp
    SlotScheduler.cpp
    ToneBank.cpp)
list(APPEND DEVICES_DSP_LIBS tw_chain_dsp tw_cabinet_dsp)
