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

# tw_add_sanitized_plugin_parts(<prefix> <flags...>): the code of ours a plug-in runs, compiled
# with the sanitizer flags into two object libraries: <prefix>_juce, the JUCE-using parts,
# with a precompiled header of their own (the shared one was built without the sanitizers),
# and <prefix>_dsp, the pure parts on the audio path: the whole chain, and the audio files of
# the cabinet, the capture player and the tuner's intake.
function(tw_add_sanitized_plugin_parts prefix)
    tw_sanitized_sources_of(juce_parts tw_products)
    tw_sanitized_sources_of(processor_parts tw_processor)
    tw_sanitized_sources_of(block_parts tw_devices CapturedBlock)
    add_library(${prefix}_juce OBJECT ${juce_parts} ${processor_parts} ${block_parts})
    target_link_libraries(${prefix}_juce PUBLIC tw_products)
    target_precompile_headers(${prefix}_juce PRIVATE "${PROJECT_SOURCE_DIR}/cmake/JucePch.h")

    tw_sanitized_sources_of(chain_parts tw_chain_dsp)
    tw_sanitized_sources_of(processor_dsp_parts tw_processor_dsp)
    tw_sanitized_sources_of(cabinet_parts tw_cabinet_dsp IrConvolver Biquad LoudnessGain)
    tw_sanitized_sources_of(player_parts tw_devices_dsp AlignDelayLine PlayerCutFilters RigPlayer RigPlayerTone
        SlotScheduler ToneBank)
    tw_sanitized_sources_of(tuner_parts tw_tuner_dsp TunerRing)
    add_library(${prefix}_dsp OBJECT ${chain_parts} ${processor_dsp_parts} ${cabinet_parts} ${player_parts}
        ${tuner_parts})
    target_link_libraries(${prefix}_dsp PUBLIC tw_processor_dsp tw_chain_dsp tw_cabinet_dsp tw_devices_dsp
        tw_tuner_dsp)

    tw_unity(${prefix}_juce)
    foreach(objects IN ITEMS ${prefix}_juce ${prefix}_dsp)
        tw_sanitized_build(${objects} ${ARGN})
        # As in the plug-in's own libraries: nothing of ours is exported from the plug-in.
        set_target_properties(${objects} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    endforeach()
endfunction()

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

# tw_add_sanitized_plugin(<product target> <suffix> NAME <product name> URI <LV2 URI>
#                         VST3_DIR <dir> LV2_DIR <dir> OBJECTS <object libraries...> FLAGS <flags...>): the product's
# plug-ins built again as <target><suffix>_VST3 and <target><suffix>_LV2, with the entry,
# JUCE's wrappers and the given object libraries compiled and linked with the flags, the
# binaries linked into the folders given. Sets <target><suffix>_row in the caller: the
# product's row for a table of such builds (name, VST3 binary, LV2 binary, LV2 twin, URI).
function(tw_add_sanitized_plugin target suffix)
    cmake_parse_arguments(S "" "NAME;URI;VST3_DIR;LV2_DIR" "OBJECTS;FLAGS" ${ARGN})
    set(name "${S_NAME}")
    set(uri "${S_URI}")
    get_target_property(code ${target} JUCE_PLUGIN_CODE)
    get_target_property(record ${target} TONEWELL_PRODUCT_RECORD)
    set(sanitized ${target}${suffix})

    # The VST3 one as JUCE builds it; the LV2 one is linked below.
    tw_add_product(${sanitized}
        PRODUCT_NAME "${name}"
        PLUGIN_CODE ${code}
        FORMATS VST3
        LV2URI "${uri}"
        SOURCES "${PROJECT_SOURCE_DIR}/src/au/PluginEntry.cpp" "${PROJECT_SOURCE_DIR}/src/au/QuietAssertions.cpp"
                "${PROJECT_SOURCE_DIR}/src/au/MessageThreadSleep.cpp" "${PROJECT_SOURCE_DIR}/src/au/lv2/ProcessorHandOver.cpp")
    target_compile_definitions(${sanitized} PRIVATE TONEWELL_PRODUCT_CODE="${code}" TONEWELL_PRODUCT_RECORD=${record})
    target_link_libraries(${sanitized} PRIVATE tw_products)
    target_compile_options(${sanitized} PRIVATE ${S_FLAGS} -fno-omit-frame-pointer)
    tw_quick_compile(${sanitized})
    tw_unity(${sanitized})

    # JUCE's LV2 build would run its manifest writer on the binary after the link, and that
    # uninstrumented program cannot load a sanitized library: this one is linked as JUCE
    # links it, and its bundle takes the manifests of its uninstrumented twin (same name,
    # same ports).
    set(lv2 ${sanitized}_LV2)
    set(lv2_defines "${CMAKE_CURRENT_BINARY_DIR}/${sanitized}_lv2")
    file(WRITE "${lv2_defines}/JuceLV2Defines.h" "#pragma once\n")
    add_library(${lv2} MODULE)
    target_include_directories(${lv2} PRIVATE $<TARGET_PROPERTY:${sanitized},INCLUDE_DIRECTORIES> "${lv2_defines}")
    target_link_libraries(${lv2} PRIVATE ${sanitized} juce::juce_audio_plugin_client_LV2)
    tw_add_lv2_entry(${lv2} COMPILED_IN)
    tw_unity(${lv2})
    target_link_options(${lv2} PRIVATE "-Wl,--no-undefined")
    set_target_properties(${lv2} PROPERTIES
        OUTPUT_NAME "${name}" LIBRARY_OUTPUT_DIRECTORY "${S_LV2_DIR}"
        C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    set_target_properties(${sanitized}_VST3 PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${S_VST3_DIR}")
    tw_add_vst3_entry(${sanitized}_VST3)
    add_dependencies(${lv2} ${target}_LV2)

    foreach(module IN ITEMS ${sanitized}_VST3 ${lv2})
        target_compile_options(${module} PRIVATE ${S_FLAGS} -fno-omit-frame-pointer)
        target_link_options(${module} PRIVATE ${S_FLAGS})
        target_link_libraries(${module} PRIVATE ${S_OBJECTS})
        # The entry and JUCE's wrappers (and their helpers) at the sanitized builds' level.
        tw_quick_compile(${module})
    endforeach()

    tw_build_path(vst3_file "$<TARGET_FILE:${sanitized}_VST3>")
    tw_build_path(lv2_file "$<TARGET_FILE:${lv2}>")
    tw_build_path(lv2_twin "$<TARGET_FILE_DIR:${target}_LV2>")
    set(${sanitized}_row "{ \"${name}\", ${vst3_file}, ${lv2_file}, ${lv2_twin}, \"${uri}\" },\n" PARENT_SCOPE)
endfunction()

tw_add_sanitized_plugin_parts(tw_render_asan ${render_asan_flags})

# The sanitized builds go to a folder of their own, so a host searching it finds no
# uninstrumented twin. Only the rig is built unless TONEWELL_RENDER_ASAN_ALL is on. The
# binaries are linked into plain folders and the test puts them into bundles of its own,
# so the build tree holds no bundles beside the real ones, empty or sanitized.
option(TONEWELL_RENDER_ASAN_ALL "Build every product for the sanitized render test, not only the rig" OFF)
set(asan_rows "")
set(asan_plugins)
foreach(row IN LISTS TONEWELL_PLUGIN_TABLE)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 target)
    list(GET fields 1 name)
    list(GET fields 2 uri)
    if(NOT TONEWELL_RENDER_ASAN_ALL AND NOT target STREQUAL "QuarrybellAmps")
        continue()
    endif()
    set(modules "${CMAKE_CURRENT_BINARY_DIR}/${target}Asan_modules")
    tw_add_sanitized_plugin(${target} Asan NAME "${name}" URI "${uri}" VST3_DIR "${modules}/vst3" LV2_DIR "${modules}/lv2"
        OBJECTS tw_render_asan_juce tw_render_asan_dsp tw_nam_asan_objects FLAGS ${render_asan_flags})
    string(APPEND asan_rows "${${target}Asan_row}")
    list(APPEND asan_plugins ${target}Asan_VST3 ${target}Asan_LV2)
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
