# Offline renders of the plug-ins under AddressSanitizer and UBSan: each product is built a
# second time with the code that touches audio buffers instrumented (JUCE's VST3 and LV2
# wrappers, the entry, the processor, the products, the chain, the convolver, the capture
# player and the NAM stage and evaluator), and a sanitized program hosts these builds through
# JUCE's own hosting. The rest (JUCE's modules, file readers, the editor) is linked as built,
# so no second JUCE build is needed. A memory error or undefined behaviour fails the test
# through the exit code.
if(NOT TARGET tw_nam_asan_objects OR NOT TARGET tw_products OR NOT TARGET tw_testmain_juce)
    return()
endif()

set(render_asan_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
set(render_asan_compile ${render_asan_flags} -fno-omit-frame-pointer)

# tw_sanitized_sources_of(<out> <target> [<base names...>]): the absolute sources of <target>
# (only those named, when names are given) with their per-file settings carried over.
function(tw_sanitized_sources_of out target)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(result)
    foreach(source IN LISTS sources)
        get_filename_component(base "${source}" NAME_WE)
        if(ARGN AND NOT base IN_LIST ARGN)
            continue()
        endif()
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${dir}/${source}")
        endif()
        if(NOT source MATCHES "\\.(cpp|cc|c)$")
            continue()
        endif()
        foreach(property IN ITEMS COMPILE_DEFINITIONS COMPILE_OPTIONS)
            get_source_file_property(value "${source}" DIRECTORY "${dir}" ${property})
            if(value)
                set_source_files_properties("${source}" PROPERTIES ${property} "${value}")
            endif()
        endforeach()
        list(APPEND result "${source}")
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# The JUCE-using parts, with a precompiled header of their own (the shared one was built
# without the sanitizers).
tw_sanitized_sources_of(juce_parts tw_products)
tw_sanitized_sources_of(processor_parts tw_processor)
tw_sanitized_sources_of(block_parts tw_devices CapturedBlock)
add_library(tw_render_asan_juce OBJECT ${juce_parts} ${processor_parts} ${block_parts})
target_link_libraries(tw_render_asan_juce PUBLIC tw_products)
target_precompile_headers(tw_render_asan_juce PRIVATE "${PROJECT_SOURCE_DIR}/cmake/JucePch.h")

# The pure parts on the audio path: the whole chain, and the audio files of the cabinet,
# the capture player and the tuner's intake.
tw_sanitized_sources_of(chain_parts tw_chain_dsp)
tw_sanitized_sources_of(processor_dsp_parts tw_processor_dsp)
tw_sanitized_sources_of(cabinet_parts tw_cabinet_dsp IrConvolver Biquad LoudnessGain)
tw_sanitized_sources_of(player_parts tw_devices_dsp AlignDelayLine PlayerCutFilters RigPlayer RigPlayerTone
    SlotScheduler ToneBank)
tw_sanitized_sources_of(tuner_parts tw_tuner_dsp TunerRing)
add_library(tw_render_asan_dsp OBJECT ${chain_parts} ${processor_dsp_parts} ${cabinet_parts} ${player_parts}
    ${tuner_parts})
target_link_libraries(tw_render_asan_dsp PUBLIC tw_processor_dsp tw_chain_dsp tw_cabinet_dsp tw_devices_dsp
    tw_tuner_dsp)

tw_unity(tw_render_asan_juce)
foreach(objects IN ITEMS tw_render_asan_juce tw_render_asan_dsp)
    tw_sanitized_build(${objects} ${render_asan_flags})
    # As in the plug-in's own libraries: nothing of ours is exported from the plug-in.
    set_target_properties(${objects} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endforeach()

# The sanitized builds go to a folder of their own, so a host searching it finds no
# uninstrumented twin. Only the rig is built unless TONEWELL_RENDER_ASAN_ALL is on. The
# binaries are linked into plain folders and the test puts them into bundles of its own,
# so the build tree holds no bundles beside the real ones, empty or sanitized.
option(TONEWELL_RENDER_ASAN_ALL "Build every product for the sanitized render test, not only the rig" OFF)
set(asan_rows "")
set(asan_plugins)
# Our entry and LV2 layer compiled into the plug-ins are read in batches; JUCE's wrapper
# sources stay each on its own, as JUCE builds them.
file(GLOB juce_client_sources "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_*.cpp")
set_source_files_properties(${juce_client_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Ardour 7.3 hands an LV2 plug-in atom sequences 4 bytes off the 8-byte alignment their
# events' 64-bit times need, and JUCE's LV2 wrapper reads the events where they lie: a read
# x86 does as any other, reported as undefined behaviour that ends the host. The wrapper's
# reads are left unchecked for alignment, so these builds run in Ardour; every other check
# stays on.
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp"
    PROPERTIES COMPILE_OPTIONS -fno-sanitize=alignment)
foreach(row IN LISTS TONEWELL_PLUGIN_TABLE)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 target)
    list(GET fields 1 name)
    list(GET fields 2 uri)
    if(NOT TONEWELL_RENDER_ASAN_ALL AND NOT target STREQUAL "QuarrybellAmps")
        continue()
    endif()
    get_target_property(code ${target} JUCE_PLUGIN_CODE)
    get_target_property(record ${target} TONEWELL_PRODUCT_RECORD)
    set(asan ${target}Asan)

    # The VST3 one as JUCE builds it; the LV2 one is linked below.
    tw_add_product(${asan}
        PRODUCT_NAME "${name}"
        PLUGIN_CODE ${code}
        FORMATS VST3
        LV2URI "${uri}"
        SOURCES "${PROJECT_SOURCE_DIR}/src/au/PluginEntry.cpp" "${PROJECT_SOURCE_DIR}/src/au/QuietAssertions.cpp"
                "${PROJECT_SOURCE_DIR}/src/au/MessageThreadSleep.cpp" "${PROJECT_SOURCE_DIR}/src/au/lv2/ProcessorHandOver.cpp")
    target_compile_definitions(${asan} PRIVATE TONEWELL_PRODUCT_CODE="${code}" TONEWELL_PRODUCT_RECORD=${record})
    target_link_libraries(${asan} PRIVATE tw_products)
    target_compile_options(${asan} PRIVATE ${render_asan_compile})
    tw_quick_compile(${asan})
    tw_unity(${asan})

    # JUCE's LV2 build would run its manifest writer on the binary after the link, and that
    # uninstrumented program cannot load a sanitized library: this one is linked as JUCE
    # links it, and the test's bundle gives it the manifests of its uninstrumented twin
    # (same name, same ports).
    set(lv2 ${asan}_LV2)
    set(modules "${CMAKE_CURRENT_BINARY_DIR}/${asan}_modules")
    set(lv2_defines "${CMAKE_CURRENT_BINARY_DIR}/${asan}_lv2")
    file(WRITE "${lv2_defines}/JuceLV2Defines.h" "#pragma once\n")
    add_library(${lv2} MODULE)
    target_include_directories(${lv2} PRIVATE $<TARGET_PROPERTY:${asan},INCLUDE_DIRECTORIES> "${lv2_defines}")
    target_link_libraries(${lv2} PRIVATE ${asan} juce::juce_audio_plugin_client_LV2)
    tw_add_lv2_entry(${lv2} COMPILED_IN)
    tw_unity(${lv2})
    target_link_options(${lv2} PRIVATE "-Wl,--no-undefined")
    set_target_properties(${lv2} PROPERTIES
        OUTPUT_NAME "${name}" LIBRARY_OUTPUT_DIRECTORY "${modules}/lv2"
        C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    set_target_properties(${asan}_VST3 PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${modules}/vst3")
    tw_add_vst3_entry(${asan}_VST3)
    add_dependencies(${lv2} ${target}_LV2)

    foreach(module IN ITEMS ${asan}_VST3 ${lv2})
        target_compile_options(${module} PRIVATE ${render_asan_compile})
        target_link_options(${module} PRIVATE ${render_asan_flags})
        target_link_libraries(${module} PRIVATE tw_render_asan_juce tw_render_asan_dsp tw_nam_asan_objects)
        # The entry and JUCE's wrappers (and their helpers) at the sanitized builds' level.
        tw_quick_compile(${module})
    endforeach()

    tw_build_path(vst3_file "$<TARGET_FILE:${asan}_VST3>")
    tw_build_path(lv2_file "$<TARGET_FILE:${lv2}>")
    tw_build_path(lv2_twin "$<TARGET_FILE_DIR:${target}_LV2>")
    string(APPEND asan_rows "{ \"${name}\", ${vst3_file}, ${lv2_file}, ${lv2_twin}, \"${uri}\" },\n")
    list(APPEND asan_plugins ${asan}_VST3 ${lv2})
endforeach()
file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/AsanPluginTable.inc" CONTENT "${asan_rows}")

# The validator's sequence runs here too, with the heap calls counted through the
# sanitizer's allocation hook.
add_executable(plugin_render_asan RenderAsanTest.cpp ValidatorSequence.cpp "${CMAKE_CURRENT_SOURCE_DIR}/../support/AllocationCounter.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/../support/LockCounter.cpp")
target_include_directories(plugin_render_asan PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/../support")
target_include_directories(plugin_render_asan PRIVATE "${CMAKE_CURRENT_BINARY_DIR}")
target_include_directories(plugin_render_asan SYSTEM PRIVATE "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
target_link_libraries(plugin_render_asan PRIVATE tw_x_barrier juce_shared tw_testmain_juce GTest::gtest)
target_compile_options(plugin_render_asan PRIVATE ${render_asan_compile})
target_link_options(plugin_render_asan PRIVATE ${render_asan_flags})
target_link_libraries(plugin_render_asan PRIVATE tw_checkout_paths)
tw_quick_compile(plugin_render_asan)
add_dependencies(plugin_render_asan ${asan_plugins})
# The LV2 host's own library (lilv, inside JUCE) keeps its plug-in classes to the end; the
# plug-ins' leaks are still reported.
gtest_discover_tests(plugin_render_asan DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "plugin_render_asan."
    PROPERTIES TIMEOUT 600 COST 12
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/render_asan_lsan.supp")
