# Writes a C++ source that carries a font file gzip-compressed, as a byte array with the
# file's own length beside it. Run as a script:
#   cmake -DFONT=<font file> -DOUT=<cpp> [-DNAMESPACE=<ns>] [-DSYMBOL=<prefix>] [-DHEADER=<include>]
#         [-DOPTIONAL=ON] -P EmbedFont.cmake
# Defaults give the rig's interface font (tonewell::ui::embeddedFont*, inflated once per
# process in editor/UiText.cpp). With OPTIONAL a missing font writes no bytes, so the
# program falls back to another typeface. The compressed bytes are inflated again here and
# compared with the font: a blob that would not give the font back fails the build.
if(NOT NAMESPACE)
    set(NAMESPACE "tonewell::ui")
endif()
if(NOT SYMBOL)
    set(SYMBOL "embeddedFont")
endif()
if(NOT HEADER)
    set(HEADER "editor/EmbeddedFont.h")
endif()

set(body "    0x00,\n")
set(packedSize 0)
set(fontSize 0)
if(NOT EXISTS "${FONT}")
    if(NOT OPTIONAL)
        message(FATAL_ERROR "The interface font ${FONT} is missing (Debian package fonts-dejavu-core)")
    endif()
    set(fontName "no font file")
else()
    find_program(GZIP_TOOL gzip REQUIRED)
    find_program(CMP_TOOL cmp REQUIRED)
    set(packed "${OUT}.gz")
    # -n: no name or time in the header, so the same font gives the same bytes.
    execute_process(COMMAND "${GZIP_TOOL}" -9 -n -c "${FONT}" OUTPUT_FILE "${packed}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Could not compress ${FONT}")
    endif()
    execute_process(COMMAND "${GZIP_TOOL}" -d -c "${packed}" COMMAND "${CMP_TOOL}" -s - "${FONT}"
        RESULTS_VARIABLE checks)
    foreach(check IN LISTS checks)
        if(check)
            message(FATAL_ERROR "The compressed copy of ${FONT} does not give the font back")
        endif()
    endforeach()
    file(SIZE "${FONT}" fontSize)
    file(SIZE "${packed}" packedSize)
    file(READ "${packed}" hex HEX)
    file(REMOVE "${packed}")
    # 24 bytes a line.
    string(REPEAT "[0-9a-f]" 48 line)
    string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
    string(REPLACE "\n" "\n    " hex "${hex}")
    string(STRIP "${hex}" hex)
    set(body "    ${hex}\n")
    get_filename_component(fontName "${FONT}" NAME)
endif()
file(WRITE "${OUT}.tmp"
"// Generated at build time from ${fontName}; do not edit.\n"
"#include \"${HEADER}\"\n\n"
"namespace ${NAMESPACE}\n{\n"
"const unsigned char ${SYMBOL}Packed[] = {\n${body}};\n"
"const std::size_t ${SYMBOL}PackedSize = ${packedSize};\n"
"const std::size_t ${SYMBOL}Size = ${fontSize};\n"
"} // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
