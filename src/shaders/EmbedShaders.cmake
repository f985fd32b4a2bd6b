# tw_embed_shaders(MANIFEST <list> ROOT <dir> OUTPUT_DIR <dir> SOURCES_VAR <var>)
# Writes ShaderData.h/.cpp and ShaderPaths.cpp from one list of "folder/file" paths, so the
# path table and the named-resource list can never disagree: entry i of both is path i. A
# listed file that does not exist (yet) is an empty resource with no recorded file name.
function(tw_embed_shaders)
    cmake_parse_arguments(S "" "MANIFEST;ROOT;OUTPUT_DIR;SOURCES_VAR" "" ${ARGN})

    file(STRINGS "${S_MANIFEST}" lines)
    set(paths)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line AND NOT line MATCHES "^#")
            list(APPEND paths "${line}")
        endif()
    endforeach()
    list(LENGTH paths count)

    set(depends "${S_MANIFEST}")
    set(arrays)
    set(entries)
    set(ids)
    set(names)
    set(path_rows)
    foreach(path IN LISTS paths)
        string(MAKE_C_IDENTIFIER "${path}" id)
        get_filename_component(file_name "${path}" NAME)
        set(file "${S_ROOT}/${path}")
        if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
            list(APPEND depends "${file}")
            file(READ "${file}" hex HEX)
            string(LENGTH "${hex}" hex_length)
            math(EXPR size "${hex_length} / 2")
            string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
            string(APPEND arrays "const unsigned char bytes_${id}[] = { ${bytes}0x00 };\n")
            string(APPEND entries "    { \"${id}\", reinterpret_cast<const char*> (bytes_${id}), ${size} },\n")
            string(APPEND names "    \"${file_name}\",\n")
        else()
            # Watch the folder so that adding the file reconfigures.
            get_filename_component(folder "${file}" DIRECTORY)
            if(IS_DIRECTORY "${folder}")
                list(APPEND depends "${folder}")
            endif()
            string(APPEND entries "    { \"${id}\", nullptr, 0 },\n")
            string(APPEND names "    nullptr,\n")
        endif()
        string(APPEND ids "    \"${id}\",\n")
        string(APPEND path_rows "    \"${path}\",\n")
    endforeach()

    string(CONCAT header "// Generated from resources/shaders/shaders.list; do not edit.\n#pragma once\n\nnamespace ShaderData\n{\n"
        "// One resource per shader path, in the order of the path table.\n"
        "constexpr int namedResourceListSize = ${count};\n"
        "extern const char* const namedResourceList[];\n"
        "extern const char* const originalFilenames[];\n\n"
        "// The bytes of the resource with this identifier and its size; null with size 0 for\n"
        "// an identifier it does not hold or a source not written yet.\n"
        "const char* getNamedResource (const char* name, int& size) noexcept;\n\n"
        "// The file name the resource was made from; null when there is none.\n"
        "const char* getNamedResourceOriginalFilename (const char* name) noexcept;\n"
        "} // namespace ShaderData\n")
    string(CONCAT body "// Generated from resources/shaders/shaders.list; do not edit.\n#include \"ShaderData.h\"\n\n#include <cstring>\n\n"
        "namespace ShaderData\n{\nnamespace\n{\n${arrays}\n"
        "struct Entry { const char* id; const char* data; int size; };\n\n"
        "const Entry entries[] = {\n${entries}};\n\n"
        "int indexOf (const char* name) noexcept\n{\n"
        "    if (name == nullptr)\n        return -1;\n"
        "    for (int i = 0; i < namedResourceListSize; ++i)\n"
        "        if (std::strcmp (entries[i].id, name) == 0)\n            return i;\n"
        "    return -1;\n}\n} // namespace\n\n"
        "const char* const namedResourceList[] = {\n${ids}    nullptr,\n};\n\n"
        "const char* const originalFilenames[] = {\n${names}    nullptr,\n};\n\n"
        "const char* getNamedResource (const char* name, int& size) noexcept\n{\n"
        "    const int i = indexOf (name);\n"
        "    size = i < 0 ? 0 : entries[i].size;\n"
        "    return i < 0 ? nullptr : entries[i].data;\n}\n\n"
        "const char* getNamedResourceOriginalFilename (const char* name) noexcept\n{\n"
        "    const int i = indexOf (name);\n"
        "    return i < 0 ? nullptr : originalFilenames[i];\n}\n"
        "} // namespace ShaderData\n")
    string(CONCAT paths_body "// Generated from resources/shaders/shaders.list; do not edit.\n#include \"shaders/ShaderPaths.h\"\n\n"
        "namespace tonewell::shaders\n{\n"
        "static_assert (${count} == sourcePathCount, \"the shader list and the path table differ in length\");\n\n"
        "const std::array<std::string_view, sourcePathCount> sourcePaths = {\n${path_rows}};\n"
        "} // namespace tonewell::shaders\n")

    file(CONFIGURE OUTPUT "${S_OUTPUT_DIR}/ShaderData.h" CONTENT "${header}" @ONLY)
    file(CONFIGURE OUTPUT "${S_OUTPUT_DIR}/ShaderData.cpp" CONTENT "${body}" @ONLY)
    file(CONFIGURE OUTPUT "${S_OUTPUT_DIR}/ShaderPaths.cpp" CONTENT "${paths_body}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${depends})
    set(${S_SOURCES_VAR} "${S_OUTPUT_DIR}/ShaderData.cpp" "${S_OUTPUT_DIR}/ShaderPaths.cpp" PARENT_SCOPE)
    set(TW_SHADER_COUNT ${count} PARENT_SCOPE)
endfunction()
