# Rig descriptions (rig.json) and the device library: pack scan, pack member reader
# and device menu tree.
list(APPEND DEVICES_DSP_SOURCES
    RigJsonReader.cpp
    RigToneReader.cpp)
list(APPEND DEVICES_DSP_LIBS nlohmann_json::nlohmann_json)

list(APPEND DEVICES_SOURCES DeviceLibrary.cpp)
list(APPEND DEVICES_LIBS tw_appkit_dsp)
