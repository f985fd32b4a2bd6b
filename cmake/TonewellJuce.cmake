# JUCE 7.0.5 from Debian, compiled once into juce_shared, which every JUCE-using target
# links (compiling the modules per target multiplies the build time).
find_package(JUCE 7.0.5 CONFIG REQUIRED)

set(TONEWELL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0              # juce_gui_extra would need gtk headers otherwise
    JUCE_USE_CURL=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0            # Debian strips the bundled codecs
    JUCE_VST3_CAN_REPLACE_VST2=0    # no VST2 SDK here
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_PLUGINHOST_VST3=1          # tests host the plug-ins we build
    JUCE_PLUGINHOST_LV2=1
    JUCE_MODAL_LOOPS_PERMITTED=1    # tests drive the message loop
    JUCE_LOG_ASSERTIONS=1           # jasserts reach the logger in every build type
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

add_library(juce_shared STATIC)
target_link_libraries(juce_shared
    PRIVATE juce::juce_audio_utils juce::juce_audio_processors juce::juce_audio_formats
            juce::juce_audio_devices juce::juce_gui_extra
    PUBLIC  juce::juce_recommended_config_flags
            juce::pkgconfig_JUCE_CURL_LINUX_DEPS juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(juce_shared PUBLIC ${TONEWELL_JUCE_DEFINITIONS}
    INTERFACE $<TARGET_PROPERTY:juce_shared,COMPILE_DEFINITIONS>)
target_include_directories(juce_shared SYSTEM
    INTERFACE $<TARGET_PROPERTY:juce_shared,INCLUDE_DIRECTORIES>)
set_target_properties(juce_shared PROPERTIES
    VISIBILITY_INLINES_HIDDEN ON C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)

# Each program registers with JACK under its own name, set as it starts, not under one name
# fixed for the library: the one source that compiles JUCE's JACK code asks for the name
# (and sees the declaration first). The name is kept in this library itself, so whatever
# links JUCE links it too, in any order.
set(tonewell_jack_client_name "${PROJECT_SOURCE_DIR}/src/appkit/JackClientName.h")
target_sources(juce_shared PRIVATE "${PROJECT_SOURCE_DIR}/src/appkit/JackClientName.cpp")
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp" PROPERTIES
    COMPILE_DEFINITIONS "JUCE_JACK_CLIENT_NAME=::vardo::appkit::jackClientName()"
    COMPILE_OPTIONS "-include${tonewell_jack_client_name}")

# The modules no audio-thread call and no sample or pixel loop reaches (widgets, file
# formats) are compiled for size: they are most of JUCE's code in every plug-in and program.
# The core, messages, value trees, the audio buffers, the processor and device layers, the
# hosting libraries and the software renderer keep the release level. A source's own
# options come after the target's, so -Os wins over JUCE's -O3.
foreach(module IN ITEMS juce_gui_basics juce_gui_extra juce_audio_formats)
    set_source_files_properties("${JUCE_MODULES_DIR}/${module}/${module}.cpp" PROPERTIES COMPILE_OPTIONS -Os)
endforeach()

# One precompiled header for every JUCE-using project target: JUCE's headers cost
# 10-15 s per source file without it.
add_library(tw_juce_pch STATIC "${PROJECT_SOURCE_DIR}/cmake/JucePch.cpp")
target_link_libraries(tw_juce_pch PUBLIC juce_shared)
target_precompile_headers(tw_juce_pch PRIVATE "${PROJECT_SOURCE_DIR}/cmake/JucePch.h")

# tw_add_juce_library(<name> <sources...>): a subsystem library that uses JUCE.
function(tw_add_juce_library name)
    if(ARGN)
        add_library(${name} STATIC ${ARGN})
        target_link_libraries(${name} PUBLIC juce_shared PRIVATE tw_warnings)
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
        target_precompile_headers(${name} REUSE_FROM tw_juce_pch)
        set_target_properties(${name} PROPERTIES
            VISIBILITY_INLINES_HIDDEN ON CXX_VISIBILITY_PRESET hidden)
        tw_unity(${name})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE juce_shared)
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    endif()
endfunction()
