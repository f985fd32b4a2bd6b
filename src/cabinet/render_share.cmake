# Final cabinet builds shared by the processors of a process and kept on disk between runs,
# by what they are built from (pure C++).
list(APPEND CABINET_DSP_SOURCES BuildKey.cpp DiskRenders.cpp RenderShare.cpp)
list(APPEND CABINET_DSP_LIBS tw_appkit_dsp)
