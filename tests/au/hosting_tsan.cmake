# The hosting tests that meet a plug-in's threads (prepare on a host's thread while the
# plug-in's message thread ticks, audio blocks, saves and latency reads, the validator's
# sequence) under ThreadSanitizer, with the rig's plug-ins built instrumented. CI leaves
# them out for time; scripts/tsan.sh turns them on (TONEWELL_TSAN_THREADS) in a build folder
# of its own. JUCE is compiled a second time with the sanitizer, for both the plug-ins and
# the host: the sanitizer cannot see the atomics of uninstrumented code, and JUCE's message
# queue, thread joins and reference counts all pass through them. A race fails the test
# through the exit code.
if(NOT TONEWELL_TSAN_THREADS OR NOT COMMAND tw_add_sanitized_plugin OR NOT TARGET tw_nam_tsan_objects)
    return()
endif()

set(hosting_tsan_flags -fsanitize=thread)

# JUCE as juce_shared compiles it, instrumented. Its objects are linked straight into each
# program and plug-in, so the linker takes nothing from the uninstrumented library.
add_library(tw_juce_tsan OBJECT "${PROJECT_SOURCE_DIR}/src/appkit/JackClientName.cpp")
target_link_libraries(tw_juce_tsan
    PRIVATE juce::juce_audio_utils juce::juce_audio_processors juce::juce_audio_formats
            juce::juce_audio_devices juce::juce_gui_extra
    PUBLIC  juce::juce_recommended_config_flags
            juce::pkgconfig_JUCE_CURL_LINUX_DEPS juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(tw_juce_tsan PRIVATE ${TONEWELL_JUCE_DEFINITIONS})
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp" PROPERTIES
    COMPILE_DEFINITIONS "JUCE_JACK_CLIENT_NAME=::vardo::appkit::jackClientName()"
    COMPILE_OPTIONS "-include${PROJECT_SOURCE_DIR}/src/appkit/JackClientName.h")
set_target_properties(tw_juce_tsan PROPERTIES
    VISIBILITY_INLINES_HIDDEN ON C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
tw_sanitized_build(tw_juce_tsan ${hosting_tsan_flags})

tw_add_sanitized_plugin_parts(tw_hosting_tsan ${hosting_tsan_flags})

# The rig only, in bundles of a folder of their own; the option is off in every build but
# the script's, so no other build tree holds them.
set(tsan_bundles "${CMAKE_CURRENT_BINARY_DIR}/tsan_bundles")
set(tsan_rows "")
set(tsan_plugins)
foreach(row IN LISTS TONEWELL_PLUGIN_TABLE)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 target)
    list(GET fields 1 name)
    list(GET fields 2 uri)
    if(NOT target STREQUAL "QuarrybellAmps")
        continue()
    endif()
    set(vst3_dir "${tsan_bundles}/vst3/${name}.vst3/Contents/x86_64-linux")
    set(lv2_dir "${tsan_bundles}/lv2/${name}.lv2")
    tw_add_sanitized_plugin(${target} Tsan NAME "${name}" URI "${uri}" VST3_DIR "${vst3_dir}" LV2_DIR "${lv2_dir}"
        OBJECTS tw_hosting_tsan_juce tw_hosting_tsan_dsp tw_nam_tsan_objects tw_juce_tsan FLAGS ${hosting_tsan_flags})
    # The LV2 bundle's manifests are its uninstrumented twin's.
    add_custom_command(TARGET ${target}Tsan_LV2 POST_BUILD
        COMMAND sh -c "cp \"$1\"/*.ttl \"$2\"/" sh "$<TARGET_FILE_DIR:${target}_LV2>" "${lv2_dir}"
        VERBATIM)
    tw_build_path(vst3 "${vst3_dir}")
    tw_build_path(lv2 "${lv2_dir}")
    string(APPEND tsan_rows "{ \"${name}\", ${vst3}, ${lv2}, \"${uri}\" },\n")
    list(APPEND tsan_plugins ${target}Tsan_VST3 ${target}Tsan_LV2)
endforeach()
# The hosting tests' own table, read in place of the one of the real bundles.
file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/tsan/PluginTable.inc" CONTENT "${tsan_rows}")

# tw_add_hosting_tsan_test(<name> <test sources...>): the hosting test program, its support
# sources and JUCE's test main compiled with the sanitizer (the allocation counter then
# leaves the sanitizer's malloc alone).
function(tw_add_hosting_tsan_test name)
    set(support "${CMAKE_CURRENT_SOURCE_DIR}/../support")
    add_executable(${name} ${ARGN} "${support}/JuceTestMain.cpp" "${support}/AllocationCounter.cpp")
    # The counters' files share names of file-local helpers.
    set_source_files_properties("${support}/AllocationCounter.cpp" "${support}/LockCounter.cpp" PROPERTIES
        SKIP_UNITY_BUILD_INCLUSION ON)
    target_include_directories(${name} BEFORE PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/tsan")
    target_include_directories(${name} PRIVATE "${support}")
    target_include_directories(${name} SYSTEM PRIVATE "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
    target_link_libraries(${name} PRIVATE tw_juce_tsan juce_shared tw_checkout_paths GTest::gtest)
    target_precompile_headers(${name} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/JucePch.h")
    tw_sanitized_build(${name} ${hosting_tsan_flags})
    tw_unity(${name})
    add_dependencies(${name} ${tsan_plugins})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
        PROPERTIES TIMEOUT 900
        ENVIRONMENT "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/hosting_tsan.supp")
endfunction()

tw_add_hosting_tsan_test(plugin_hosting_tsan PluginHostingTest.cpp FreshInstanceLatencyTest.cpp)
tw_add_hosting_tsan_test(plugin_host_facing_tsan HostFacingTest.cpp)
tw_add_hosting_tsan_test(plugin_validator_tsan ValidatorTest.cpp ValidatorSequence.cpp
    "${CMAKE_CURRENT_SOURCE_DIR}/../support/LockCounter.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/../support/XEventBarrier.cpp")
find_package(X11 REQUIRED)
target_link_libraries(plugin_validator_tsan PRIVATE X11::X11)
