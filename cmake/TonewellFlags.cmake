# Compiler and linker settings shared by every project target.

# Warnings for our own code only (JUCE sources are compiled in their own target).
add_library(tw_warnings INTERFACE)
target_compile_options(tw_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter -Werror)

# lld links several times faster than bfd; debug links dominate incremental builds. The
# newest lld Debian has comes first: from 15 on it packs relative relocations with the
# version need that makes an older glibc refuse the file instead of running it unrelocated
# (tw_fold_identical_code). GCC runs lld by the name ld.lld, so a chosen versioned one is
# put under that name in a folder of the build that GCC searches first.
find_program(TONEWELL_LLD_LINKER NAMES ld.lld-16 ld.lld-15 ld.lld)
set(TONEWELL_LLD_PACKS_RELOCS OFF)
if(TONEWELL_LLD_LINKER)
    add_link_options(-fuse-ld=lld)
    execute_process(COMMAND "${TONEWELL_LLD_LINKER}" --version OUTPUT_VARIABLE tw_lld_version ERROR_QUIET)
    if(tw_lld_version MATCHES "LLD ([0-9]+)" AND CMAKE_MATCH_1 GREATER_EQUAL 15)
        set(TONEWELL_LLD_PACKS_RELOCS ON)
        set(tw_lld_folder "${CMAKE_BINARY_DIR}/linker")
        file(MAKE_DIRECTORY "${tw_lld_folder}")
        file(CREATE_LINK "${TONEWELL_LLD_LINKER}" "${tw_lld_folder}/ld.lld" SYMBOLIC)
        add_link_options("-B${tw_lld_folder}/")
    endif()
endif()

# Every function and object in a section of its own, and the linker drops those nothing
# reaches: a plug-in or program keeps only the JUCE and project code it calls (the plug-ins
# share one JUCE library with the programs and the tests). No effect on the code itself.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections)

# A plug-in or other shared library exports only the entry points of its own objects: the
# symbols of the static libraries it links (the project's, JUCE's) stay inside it. Exported,
# every one of them would be a root the link keeps with all it calls, and a host that has
# loaded another build of the same code could bind to it.
set(tw_shared_kinds "$<OR:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>,$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>>")
add_link_options("$<${tw_shared_kinds}:LINKER:--exclude-libs,ALL>")

# tw_fold_identical_code(<target>): functions with the same machine code are kept once (lld
# only). For what is installed: the plug-ins and programs, whose kernels instantiated for
# several shapes often compile to the same code. No code of ours tells functions apart by
# their address. With lld 15 or newer the relative relocations (nearly all of them:
# vtables, tables of pointers) are also packed into a bitmap, 0.5 MB less per plug-in; the
# file then needs GLIBC_ABI_DT_RELR (glibc 2.36, Debian 12), which the loader checks.
function(tw_fold_identical_code target)
    if(TONEWELL_LLD_LINKER)
        target_link_options(${target} PRIVATE LINKER:--icf=all)
    endif()
    if(TONEWELL_LLD_PACKS_RELOCS)
        target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
    endif()
endfunction()

# Options of the objects built with debug information (the sanitizer builds): it names the
# build folder as ".", so such an object is the same in a clone in any folder and the
# compiler cache serves one clone's objects to another (scripts/build.sh has it not hash
# the folder).
set(TONEWELL_DEBUG_INFO -g1 "-fdebug-prefix-map=${CMAKE_BINARY_DIR}=.")

find_program(TONEWELL_CCACHE ccache)
if(TONEWELL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${TONEWELL_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${TONEWELL_CCACHE}")
endif()

# A unity batch includes its sources by their absolute paths, so __FILE__ (in every test
# assertion) would name the checkout's folder and a batch's object would differ from one
# clone to the next: the compiler cache would serve another clone none of them. Paths in
# the checkout are named from its top instead.
add_compile_options("-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=")

# Unity builds: the JUCE libraries and the test programs compile their sources in batches,
# one compiler run per batch, so the precompiled JUCE header and the project headers they
# share are read once per batch instead of once per file. Sources with options or
# definitions of their own are compiled alone (CMake leaves them out of the batches). Off,
# every source is compiled on its own.
option(TONEWELL_UNITY_BUILD "Compile the sources of each library and test program in batches" ON)
set(TONEWELL_UNITY_BATCH 8 CACHE STRING "Sources per batch of a unity build")

# tw_unity(<target>): compile the target's sources in batches (when unity builds are on).
function(tw_unity target)
    if(TONEWELL_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TONEWELL_UNITY_BATCH})
        # A batch includes its sources, so GCC would take a fixture class of a test file's
        # anonymous namespace for one a header gives to other files.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# tw_add_library(<name> <sources...>): a subsystem static library of code that needs no
# JUCE headers. With no sources yet it is an interface library, so users can already
# link it.
function(tw_add_library name)
    if(ARGN)
        add_library(${name} STATIC ${ARGN})
        target_link_libraries(${name} PRIVATE tw_warnings)
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    endif()
endfunction()

# tw_inline_within(<target>): the library's calls between its own functions may be inlined.
# Built as position-independent code for a plug-in's shared object, every such call would
# otherwise go through the PLT and no small per-sample helper would be inlined. For the
# per-sample DSP libraries; a source whose floating point must not contract differently
# (built with FMA) keeps the default with -fsemantic-interposition of its own.
function(tw_inline_within target)
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
endfunction()

# tw_quick_compile(<target>): compiled at -O1. For test programs and for interface code
# that lays out and paints widgets through JUCE (whose own code keeps its level): a fifth
# to a third less compile time, and no loop of theirs runs per sample or per pixel on the
# audio or paint path. The audio path's libraries and anything drawing pixel by pixel keep
# the release level. The level comes
# from a library linked last, so it follows the -O3 JUCE's flags give every JUCE user.
add_library(tw_quick_level INTERFACE)
target_compile_options(tw_quick_level INTERFACE -O1)
function(tw_quick_compile target)
    target_link_libraries(${target} PRIVATE tw_quick_level)
endfunction()

# tw_link_public(<target> <libs...>): public link that also works while <target> is still an
# interface library (no sources yet).
function(tw_link_public target)
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
        target_link_libraries(${target} INTERFACE ${ARGN})
    else()
        target_link_libraries(${target} PUBLIC ${ARGN})
    endif()
endfunction()

# tw_sanitized_build(<target> [PUBLIC] <sanitizer flags...>): the sanitizer test builds'
# settings. Compiled and linked with the flags (PUBLIC: for an object library whose users
# are compiled with them too), with frame pointers and line tables for the reports, at -O1:
# the quick level, linked last so it follows the -O3 JUCE's flags give every JUCE user.
# (-O0 saves next to nothing: most of such a compile is reading headers; and it slows the
# instrumented runs.) A copy of JUCE-using sources is also compiled in unity batches
# (tw_unity), as their own libraries are; the plain libraries' sources are not batched
# there either (their files share names of file-local helpers).
function(tw_sanitized_build target)
    set(scope PRIVATE)
    if(ARGV1 STREQUAL "PUBLIC")
        set(scope PUBLIC)
        list(REMOVE_AT ARGN 0)
    endif()
    target_compile_options(${target} ${scope} ${ARGN} ${TONEWELL_DEBUG_INFO} -fno-omit-frame-pointer)
    target_link_options(${target} ${scope} ${ARGN})
    target_link_libraries(${target} ${scope} tw_quick_level)
endfunction()
