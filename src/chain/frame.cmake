list(APPEND CHAIN_DSP_SOURCES StationMix.cpp StationTable.cpp DspReport.cpp)
