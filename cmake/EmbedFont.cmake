# Writes a C++ source that carries a font file as base64 text in pieces of 4000
# characters. Run as a script:
#   cmake -DFONT=<font file> -DOUT=<cpp> [-DNAMESPACE=<ns>] [-DSYMBOL=<prefix>] [-DHEADER=<include>]
#         [-DOPTIONAL=ON] -P EmbedFont.cmake
# Defaults give the rig's interface font (tonewell::ui::embeddedFont*, decoded once per
# process in editor/UiText.cpp). With OPTIONAL a missing font writes no pieces, so the
# program falls back to another typeface.
if(NOT NAMESPACE)
    set(NAMESPACE "tonewell::ui")
endif()
if(NOT SYMBOL)
    set(SYMBOL "embeddedFont")
endif()
if(NOT HEADER)
    set(HEADER "editor/EmbeddedFont.h")
endif()

set(body "")
set(count 0)
if(NOT EXISTS "${FONT}")
    if(NOT OPTIONAL)
        message(FATAL_ERROR "The interface font ${FONT} is missing (Debian package fonts-dejavu-core)")
    endif()
    set(body "    nullptr,\n")
    set(fontName "no font file")
else()
    find_program(BASE64_TOOL base64 REQUIRED)
    execute_process(COMMAND "${BASE64_TOOL}" -w 4000 "${FONT}"
        OUTPUT_VARIABLE encoded RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Could not encode ${FONT}")
    endif()
    string(STRIP "${encoded}" encoded)
    string(REPLACE "\n" ";" pieces "${encoded}")
    foreach(piece IN LISTS pieces)
        string(APPEND body "    \"${piece}\",\n")
        math(EXPR count "${count} + 1")
    endforeach()
    get_filename_component(fontName "${FONT}" NAME)
endif()
file(WRITE "${OUT}.tmp"
"// Generated at build time from ${fontName}; do not edit.\n"
"#include \"${HEADER}\"\n\n"
"namespace ${NAMESPACE}\n{\n"
"const char* const ${SYMBOL}Pieces[] = {\n${body}};\n"
"const int ${SYMBOL}PieceCount = ${count};\n"
"} // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
