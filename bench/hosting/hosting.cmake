# Every built plug-in loaded by a JUCE host and played as a host plays it, beside the Debian
# peers that are installed (guitarix, mda Combo, ZamTube): the share of a core each costs at
# 48 kHz in blocks of 64, on the audio thread and on every other thread.
if(NOT TONEWELL_WITH_JUCE OR NOT TONEWELL_PLUGIN_TABLE)
    return()
endif()
set(rows "")
set(hosted_plugins)
foreach(row IN LISTS TONEWELL_PLUGIN_TABLE)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 target)
    list(GET fields 1 name)
    list(GET fields 2 uri)
    string(APPEND rows "{ \"${name}\", \"$<TARGET_FILE_DIR:${target}_VST3>\", \"$<TARGET_FILE_DIR:${target}_LV2>\", \"${uri}\" },\n")
    list(APPEND hosted_plugins ${target}_VST3 ${target}_LV2)
endforeach()
file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/HostedPlugins.inc" CONTENT "${rows}")

tw_add_bench(hosting_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/HostingBench.cpp LIBS juce_shared tw_checkout_paths)
target_precompile_headers(hosting_bench REUSE_FROM tw_juce_pch)
target_include_directories(hosting_bench PRIVATE "${CMAKE_CURRENT_BINARY_DIR}")
add_dependencies(hosting_bench ${hosted_plugins})

# The heap calls and locks inside the host's process call, per second of audio, every
# product in both formats (the counters of the tests replace malloc and the mutex lock).
add_executable(audio_thread_calls_bench ${CMAKE_CURRENT_LIST_DIR}/AudioThreadCallsBench.cpp
    "${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp" "${PROJECT_SOURCE_DIR}/tests/support/LockCounter.cpp")
target_link_libraries(audio_thread_calls_bench PRIVATE juce_shared tw_warnings)
target_include_directories(audio_thread_calls_bench PRIVATE "${CMAKE_CURRENT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}/tests/support")
target_compile_definitions(audio_thread_calls_bench PRIVATE TONEWELL_BENCH_BUILD_DIR="${CMAKE_BINARY_DIR}")
target_precompile_headers(audio_thread_calls_bench REUSE_FROM tw_juce_pch)
add_dependencies(audio_thread_calls_bench ${hosted_plugins})

# Eight instances of every product opened in both formats, beside the Debian peers that are
# installed (mda Combo, ZamTube): the wall time and CPU time a host's thread spends.
add_executable(open_bench ${CMAKE_CURRENT_LIST_DIR}/OpenBench.cpp)
target_link_libraries(open_bench PRIVATE juce_shared tw_warnings)
target_include_directories(open_bench PRIVATE "${CMAKE_CURRENT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}/bench/support")
target_precompile_headers(open_bench REUSE_FROM tw_juce_pch)
add_dependencies(open_bench ${hosted_plugins})
