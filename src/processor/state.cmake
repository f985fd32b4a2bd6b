# Workspace and snapshots, the saved state and its restore, the cached preferences, the
# update store and the demo loops.
list(APPEND PROCESSOR_SOURCES Workspace.cpp AmpProcessorState.cpp StateTrim.cpp OffsetParam.cpp IrContentKey.cpp
    Preferences.cpp UpdateStore.cpp DemoLoops.cpp)
list(APPEND PROCESSOR_LIBS tw_appkit tw_constants)

# The repository whose releases the update checker reads (owner/name); a build setting.
set(TONEWELL_RELEASE_REPOSITORY "" CACHE STRING "Release repository (owner/name) the update checker asks")
# The release service's API address (https). Empty by default: such a build never asks.
set(TONEWELL_RELEASE_SERVICE "" CACHE STRING "Release service API base address (https://...) the update checker asks; empty: no checks")
set_property(SOURCE UpdateStore.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS "TONEWELL_RELEASE_REPOSITORY=\"${TONEWELL_RELEASE_REPOSITORY}\""
                        "TONEWELL_RELEASE_SERVICE=\"${TONEWELL_RELEASE_SERVICE}\"")

# The embedded resource sets, generated at configure time from the files under resources/.
include("${CMAKE_CURRENT_LIST_DIR}/resources/EmbedResources.cmake")
set(tw_resource_root "${PROJECT_SOURCE_DIR}/resources")
tw_embed_resources(BinaryData
    MANIFEST "${tw_resource_root}/BinaryData.list"
    FOLDERS "${tw_resource_root}" "${tw_resource_root}/cabinets" "${tw_resource_root}/cabinets/presets/bass"
    OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}/resources"
    SOURCES_VAR tw_binary_data_source)
tw_embed_resources(GuitarCabData
    MANIFEST "${tw_resource_root}/GuitarCabData.list"
    FOLDERS "${tw_resource_root}/cabinets" "${tw_resource_root}/cabinets/presets/guitar"
    OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}/resources"
    SOURCES_VAR tw_guitar_cab_data_source)
tw_add_library(tw_resources NamedResources.cpp ${tw_binary_data_source} ${tw_guitar_cab_data_source})
target_include_directories(tw_resources PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/resources")
list(APPEND PROCESSOR_DSP_LIBS tw_resources)

# The host's blocks as a thread saving the state waits for them.
list(APPEND PROCESSOR_DSP_SOURCES BlockWatch.cpp)
