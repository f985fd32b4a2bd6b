# tw_embed_resources(<namespace> MANIFEST <list file> FOLDERS <dirs...> OUTPUT_DIR <dir>
#                    SOURCES_VAR <var>)
# Writes <namespace>.h and <namespace>.cpp: one byte array per resource (a 0 byte after
# it), its size, the identifier and file name lists in manifest order, and
# <namespace>::getNamedResource. The manifest lists identifiers; an identifier is made from
# a file name by dropping "-", turning "." into "_" and putting "_" in front of a leading
# digit. A listed resource whose file is in none of the folders is left out of the lists
# and its array is empty, so code naming it still builds.
function(tw_resource_identifier file_name out_var)
    string(REGEX REPLACE "[^A-Za-z0-9_.]" "" id "${file_name}")
    string(REPLACE "." "_" id "${id}")
    if(id MATCHES "^[0-9]")
        set(id "_${id}")
    endif()
    set(${out_var} "${id}" PARENT_SCOPE)
endfunction()

function(tw_embed_resources ns)
    cmake_parse_arguments(R "" "MANIFEST;OUTPUT_DIR;SOURCES_VAR" "FOLDERS" ${ARGN})

    file(STRINGS "${R_MANIFEST}" manifest_lines)
    set(identifiers)
    foreach(line IN LISTS manifest_lines)
        string(STRIP "${line}" line)
        if(line AND NOT line MATCHES "^#")
            list(APPEND identifiers "${line}")
        endif()
    endforeach()

    # Identifier -> file, first folder first.
    set(depends "${R_MANIFEST}")
    foreach(folder IN LISTS R_FOLDERS)
        if(IS_DIRECTORY "${folder}")
            list(APPEND depends "${folder}")
            file(GLOB candidates LIST_DIRECTORIES false "${folder}/*")
            list(SORT candidates)
            foreach(path IN LISTS candidates)
                get_filename_component(name "${path}" NAME)
                # A second file of the same identifier takes the suffix 2, the next 3, ...
                tw_resource_identifier("${name}" base_id)
                set(id "${base_id}")
                set(suffix 1)
                while(DEFINED file_of_${id})
                    math(EXPR suffix "${suffix} + 1")
                    set(id "${base_id}${suffix}")
                endwhile()
                set(file_of_${id} "${path}")
                set(name_of_${id} "${name}")
            endforeach()
        endif()
    endforeach()

    set(header "// Generated from ${R_MANIFEST}; do not edit.\n#pragma once\n\nnamespace ${ns}\n{\n")
    set(body "// Generated from ${R_MANIFEST}; do not edit.\n#include \"${ns}.h\"\n\n#include \"processor/NamedResources.h\"\n\nnamespace ${ns}\n{\nnamespace\n{\n")
    set(arrays)
    set(entries)
    set(id_list)
    set(file_list)
    set(count 0)
    foreach(id IN LISTS identifiers)
        if(DEFINED file_of_${id})
            list(APPEND depends "${file_of_${id}}")
            file(READ "${file_of_${id}}" hex HEX)
            string(LENGTH "${hex}" hex_length)
            math(EXPR size "${hex_length} / 2")
            string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
            string(APPEND body "const unsigned char bytes_${id}[] = { ${bytes}0x00 };\n")
            string(APPEND arrays "const char* const ${id} = reinterpret_cast<const char*> (bytes_${id});\n")
            string(APPEND entries "    { \"${id}\", ${id}, ${size} },\n")
            string(APPEND id_list "    \"${id}\",\n")
            string(APPEND file_list "    \"${name_of_${id}}\",\n")
            math(EXPR count "${count} + 1")
        else()
            set(size 0)
            string(APPEND body "const unsigned char bytes_${id}[] = { 0x00 };\n")
            string(APPEND arrays "const char* const ${id} = reinterpret_cast<const char*> (bytes_${id});\n")
        endif()
        string(APPEND header "extern const char* const ${id};\nconstexpr int ${id}Size = ${size};\n")
    endforeach()

    string(APPEND header "\n// The resources present, in set order; the two lists run in parallel.\n"
        "constexpr int namedResourceListSize = ${count};\n"
        "extern const char* const namedResourceList[];\n"
        "extern const char* const originalFilenames[];\n\n"
        "// The bytes of the resource with this identifier and its size, or null with size 0.\n"
        "const char* getNamedResource (const char* name, int& size) noexcept;\n\n"
        "// The file name the resource with this identifier was made from, or null.\n"
        "const char* getNamedResourceOriginalFilename (const char* name) noexcept;\n"
        "} // namespace ${ns}\n")
    string(APPEND body "\nconst tonewell::NamedResource entries[] = {\n${entries}    { nullptr, nullptr, 0 },\n};\n"
        "} // namespace\n\n${arrays}\n"
        "const char* const namedResourceList[] = {\n${id_list}    nullptr,\n};\n\n"
        "const char* const originalFilenames[] = {\n${file_list}    nullptr,\n};\n\n"
        "const char* getNamedResource (const char* name, int& size) noexcept\n{\n"
        "    return tonewell::findNamedResource (entries, namedResourceListSize, name, size);\n}\n\n"
        "const char* getNamedResourceOriginalFilename (const char* name) noexcept\n{\n"
        "    return tonewell::findOriginalFilename (namedResourceList, originalFilenames, namedResourceListSize, name);\n}\n"
        "} // namespace ${ns}\n")

    file(CONFIGURE OUTPUT "${R_OUTPUT_DIR}/${ns}.h" CONTENT "${header}" @ONLY)
    file(CONFIGURE OUTPUT "${R_OUTPUT_DIR}/${ns}.cpp" CONTENT "${body}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${depends})
    set(${R_SOURCES_VAR} "${R_OUTPUT_DIR}/${ns}.cpp" PARENT_SCOPE)
endfunction()
