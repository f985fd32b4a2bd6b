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
        COMPANY_WEBSITE "https://quarrybell.example"
        COMPANY_EMAIL "mailto:support@quarrybell.example"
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
endfunction()

# tw_add_lv2_entry(<LV2 target> [COMPILED_IN])
# Our LV2 entry points around JUCE's LV2 wrapper, whose own ones are renamed: every
# parameter becomes an input control port (src/au/lv2). The renaming is a property of
# JUCE's wrapper source in the target's folder. The entry carries the product's settings
# and is compiled per plug-in; the layer under it comes from tw_plugin_shell, or with
# COMPILED_IN is compiled into the plug-in itself (for a build with flags of its own).
function(tw_add_lv2_entry lv2_target)
    cmake_parse_arguments(E "COMPILED_IN" "" "" ${ARGN})
    set(lv2_dir "${PROJECT_SOURCE_DIR}/src/au/lv2")
    target_sources(${lv2_target} PRIVATE "${lv2_dir}/Entry.cpp")
    if(E_COMPILED_IN)
        target_sources(${lv2_target} PRIVATE
            "${lv2_dir}/PluginShell.cpp" "${lv2_dir}/EditorShell.cpp" "${lv2_dir}/EditorPortWriter.cpp"
            "${lv2_dir}/ParameterPorts.cpp" "${lv2_dir}/PortTurtle.cpp" "${lv2_dir}/NotifyFilter.cpp")
    else()
        target_link_libraries(${lv2_target} PRIVATE tw_plugin_shell)
    endif()
    target_include_directories(${lv2_target} PRIVATE "${PROJECT_SOURCE_DIR}/src")
    get_target_property(folder ${lv2_target} SOURCE_DIR)
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp"
        DIRECTORY "${folder}" PROPERTIES COMPILE_DEFINITIONS
        "lv2_descriptor=tonewell_juce_lv2_descriptor;lv2ui_descriptor=tonewell_juce_lv2ui_descriptor")
endfunction()
