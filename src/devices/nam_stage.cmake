# Captured models: the QORB container reader, model analysis and building, the
# rate-match resampler, the real-time NAM stage and its amp-stage device.
set(nam_stage_sources
    JsonDepth.cpp
    QorbLayout.cpp
    QorbRefill.cpp
    QorbDecoded.cpp
    QorbReader.cpp
    ModelAnalysis.cpp
    ModelBuilder.cpp
    RateResampler.cpp
    NamModelState.cpp
    NamStage.cpp
    StageDelay.cpp
    NamDevice.cpp)
list(APPEND DEVICES_DSP_SOURCES ${nam_stage_sources} CaptureCheck.cpp)
list(APPEND DEVICES_DSP_LIBS tw_nam nlohmann_json::nlohmann_json)

# The sanitizer test builds compile these sources themselves.
list(TRANSFORM nam_stage_sources PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
set_property(GLOBAL PROPERTY TONEWELL_NAM_STAGE_SOURCES ${nam_stage_sources})
