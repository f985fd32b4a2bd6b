# The version badge with its about and update panel (they live with the application kit,
# src/appkit, and are built into this library with the rig's about configuration, which
# reads the build's resources and facts).
list(APPEND PANELS_SOURCES ../appkit/VersionBadge.cpp ../appkit/VersionBadgePanel.cpp AboutConfig.cpp)

# Facts of the build shown in the about panel and its copied build stamp, taken when the
# build is configured. They change only with the sources: the stamp is the time of the
# commit built (SOURCE_DATE_EPOCH outside a git checkout), so configuring again leaves the
# about texts, and everything linking them, as they were.
# The project's licence (LICENSE): GPL-3.0-or-later, as the GPL libraries it links ask.
set(TONEWELL_LICENCE "GPL-3.0-or-later" CACHE STRING "Licence identifier (SPDX) shown in the about panel")
if(TONEWELL_LICENCE STREQUAL "Proprietary")
    # An earlier default; this build links GPL libraries (JUCE, FFTW) and cannot be that.
    set(TONEWELL_LICENCE "GPL-3.0-or-later" CACHE STRING "Licence identifier (SPDX) shown in the about panel" FORCE)
endif()
set(TONEWELL_SUPPORT_PAGE "" CACHE STRING "Support page (https) linked from the about panel; empty: no support section")
set(tw_build_stamp 0)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    string(TIMESTAMP tw_build_stamp "%Y%m%d%H%M%S" UTC)
endif()
set(tw_build_commit "")
set(tw_build_dirty 0)
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=7 HEAD
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE tw_build_commit
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC
            "${GIT_EXECUTABLE}" log -1 --format=%cd --date=format-local:%Y%m%d%H%M%S
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE tw_commit_time
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND "${GIT_EXECUTABLE}" diff --quiet HEAD
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" RESULT_VARIABLE tw_diff_result ERROR_QUIET)
    if(tw_diff_result EQUAL 1)
        set(tw_build_dirty 1)
    endif()
endif()
if(NOT tw_build_commit MATCHES "^[0-9a-f]+$")
    set(tw_build_commit "")
elseif(tw_commit_time MATCHES "^[0-9]+$")
    set(tw_build_stamp "${tw_commit_time}")
endif()
set_property(SOURCE "${PROJECT_SOURCE_DIR}/src/panels/AboutConfig.cpp" APPEND PROPERTY COMPILE_DEFINITIONS
    "TONEWELL_BUILD_COMMIT=\"${tw_build_commit}\""
    "TONEWELL_BUILD_STAMP=${tw_build_stamp}LL"
    "TONEWELL_BUILD_DIRTY=${tw_build_dirty}"
    "TONEWELL_BUILD_PLATFORM=\"Linux\""
    "TONEWELL_BUILD_ARCHITECTURE=\"${CMAKE_SYSTEM_PROCESSOR}\""
    "TONEWELL_LICENCE=\"${TONEWELL_LICENCE}\""
    "TONEWELL_MAKER_SITE=\"${TONEWELL_MAKER_ADDRESS}/\""
    "TONEWELL_SUPPORT_PAGE=\"${TONEWELL_SUPPORT_PAGE}\"")
