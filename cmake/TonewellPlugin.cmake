# tw_add_product(<target> PRODUCT_NAME <name> PLUGIN_CODE <code> FORMATS <formats...>
#                SOURCES <entry sources...> [LV2URI <uri>] [MIDI_INPUT])
# One JUCE plug-in target around the shared processor. The JUCE modules are already in
# juce_shared, so the target compiles only JUCE's thin format wrappers and our entry.
# MIDI_INPUT gives the plug-ins a MIDI input (a VST3 event bus with JUCE's controller
# mapping; the LV2 atom input then lists MIDI events, written by src/au/lv2), for the
# products played by program changes and controllers.
function(tw_add_product target)
    cmake_parse_arguments(P "MIDI_INPUT" "PRODUCT_NAME;PLUGIN_CODE;LV2URI" "FORMATS;SOURCES" ${ARGN})
    if(P_MIDI_INPUT)
        set(midi_input TRUE)
    else()
        set(midi_input FALSE)
    endif()
    set(lv2_args)
    if(P_LV2URI)
        set(lv2_args LV2URI "${P_LV2URI}")
    endif()
    juce_add_plugin(${target}
        COMPANY_NAME "Quarrybell"
        COMPANY_WEBSITE "${TONEWELL_MAKER_ADDRESS}"
        COMPANY_EMAIL "mailto:support@${TONEWELL_MAKER_HOST}"
        PLUGIN_MANUFACTURER_CODE Qrbl
        PLUGIN_CODE ${P_PLUGIN_CODE}
        FORMATS ${P_FORMATS}
        PRODUCT_NAME "${P_PRODUCT_NAME}"
        VERSION ${PROJECT_VERSION}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT ${midi_input}
        NEEDS_MIDI_OUTPUT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        NEEDS_CURL TRUE
        ${lv2_args})
    target_sources(${target} PRIVATE ${P_SOURCES})
    if(P_LV2URI)
        # Debian's JUCE ignores LV2URI and writes the product name, which lilv refuses.
        target_compile_definitions(${target} PUBLIC JucePlugin_LV2URI="${P_LV2URI}")
    endif()
    target_link_libraries(${target} PRIVATE tw_processor)
    foreach(format IN LISTS P_FORMATS)
        if(TARGET ${target}_${format})
            tw_fold_identical_code(${target}_${format})
        endif()
    endforeach()
endfunction()

# JUCE's assertion function (juce::logAssertion, which builds its line on the heap) wrapped
# in both formats: inside a process call an assertion is only noted, and logged later off
# the audio thread (src/au/DeferredAssertions.h).
set(TONEWELL_ASSERTION_WRAP_SOURCES "${PROJECT_SOURCE_DIR}/src/au/AssertionWrap.cpp" "${PROJECT_SOURCE_DIR}/src/au/DeferredAssertions.cpp")
set(TONEWELL_ASSERTION_WRAP_OPTION "LINKER:--wrap=_ZN4juce12logAssertionEPKci")

# tw_add_lv2_entry(<LV2 target> [COMPILED_IN])
# Our LV2 entry points around JUCE's LV2 wrapper, whose own ones are renamed: every
# parameter becomes an input control port (src/au/lv2). The renaming is a property of
# JUCE's wrapper source in the target's folder. The entry carries the product's settings
# and is compiled per plug-in; the layer under it comes from tw_plugin_shell, or with
# COMPILED_IN is compiled into the plug-in itself (for a build with flags of its own).
function(tw_add_lv2_entry lv2_target)
    cmake_parse_arguments(E "COMPILED_IN" "" "" ${ARGN})
    set(lv2_dir "${PROJECT_SOURCE_DIR}/src/au/lv2")
    # The allocation and assertion wraps belong to the plug-in's own link.
    target_sources(${lv2_target} PRIVATE "${lv2_dir}/Entry.cpp" "${lv2_dir}/HeapWraps.cpp" "${PROJECT_SOURCE_DIR}/src/au/BlockCache.cpp"
        ${TONEWELL_ASSERTION_WRAP_SOURCES})
    target_link_options(${lv2_target} PRIVATE "LINKER:--wrap=malloc" "LINKER:--wrap=calloc" "LINKER:--wrap=free"
        ${TONEWELL_ASSERTION_WRAP_OPTION})
    if(E_COMPILED_IN)
        target_sources(${lv2_target} PRIVATE
            "${lv2_dir}/PluginShell.cpp" "${lv2_dir}/EditorShell.cpp" "${lv2_dir}/EditorPortWriter.cpp"
            "${lv2_dir}/ParameterPorts.cpp" "${lv2_dir}/PortTurtle.cpp" "${lv2_dir}/NotifyFilter.cpp"
            "${lv2_dir}/ScratchHome.cpp")
    else()
        target_link_libraries(${lv2_target} PRIVATE tw_plugin_shell)
    endif()
    target_include_directories(${lv2_target} PRIVATE "${PROJECT_SOURCE_DIR}/src")
    get_target_property(folder ${lv2_target} SOURCE_DIR)
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp"
        DIRECTORY "${folder}" PROPERTIES COMPILE_DEFINITIONS
        "lv2_descriptor=tonewell_juce_lv2_descriptor;lv2ui_descriptor=tonewell_juce_lv2ui_descriptor")
endfunction()

# tw_add_vst3_entry(<VST3 target>)
# Our VST3 entry point around JUCE's VST3 wrapper, whose own one is renamed: the audio
# components and edit controllers come wrapped (src/au/vst3), so a block longer than set up
# is handed on in pieces, and a view keeps the processor for as long as a host keeps the
# view. The plug-in's operator new and delete are wrapped at link time, so that the small
# blocks JUCE's wrapper asks for in every process call come from a cache the
# component keeps (src/au/BlockCache.h), not from the heap. (tw_add_lv2_entry wraps the
# LV2 plug-in's malloc family the same way, for the buffer JUCE's LV2 wrapper grows.)
function(tw_add_vst3_entry vst3_target)
    set(vst3_dir "${PROJECT_SOURCE_DIR}/src/au/vst3")
    target_sources(${vst3_target} PRIVATE "${vst3_dir}/Entry.cpp" "${vst3_dir}/FactoryShell.cpp"
        "${vst3_dir}/ComponentShell.cpp" "${vst3_dir}/EventSlice.cpp" "${vst3_dir}/HeapWraps.cpp"
        "${vst3_dir}/ControllerShell.cpp" "${vst3_dir}/ViewShell.cpp" "${vst3_dir}/FrameShell.cpp"
        "${vst3_dir}/ConnectionForward.cpp" "${vst3_dir}/UnitInfoForward.cpp"
        "${PROJECT_SOURCE_DIR}/src/au/BlockCache.cpp" "${PROJECT_SOURCE_DIR}/src/au/ChainLatency.cpp"
        ${TONEWELL_ASSERTION_WRAP_SOURCES})
    target_include_directories(${vst3_target} PRIVATE "${PROJECT_SOURCE_DIR}/src"
        "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
    target_link_options(${vst3_target} PRIVATE "LINKER:--wrap=_Znwm" "LINKER:--wrap=_ZdlPv" "LINKER:--wrap=_ZdlPvm"
        ${TONEWELL_ASSERTION_WRAP_OPTION})
    get_target_property(folder ${vst3_target} SOURCE_DIR)
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
        DIRECTORY "${folder}" PROPERTIES COMPILE_DEFINITIONS "GetPluginFactory=tonewell_juce_GetPluginFactory")
endfunction()
