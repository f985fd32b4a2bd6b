# Writes a C++ source that carries a TrueType file as base64 text in pieces of 4000
# characters. Run as a script: cmake -DFONT=<ttf> -DOUT=<cpp> -P EmbedFont.cmake
# The interface decodes the text once per process (editor/UiText.cpp).
if(NOT EXISTS "${FONT}")
    message(FATAL_ERROR "The interface font ${FONT} is missing (Debian package fonts-dejavu-core)")
endif()
find_program(BASE64_TOOL base64 REQUIRED)
execute_process(COMMAND "${BASE64_TOOL}" -w 4000 "${FONT}"
    OUTPUT_VARIABLE encoded RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "Could not encode ${FONT}")
endif()
string(STRIP "${encoded}" encoded)
string(REPLACE "\n" ";" pieces "${encoded}")
set(body "")
set(count 0)
foreach(piece IN LISTS pieces)
    string(APPEND body "    \"${piece}\",\n")
    math(EXPR count "${count} + 1")
endforeach()
get_filename_component(fontName "${FONT}" NAME)
file(WRITE "${OUT}.tmp"
"// Generated at build time from ${fontName}; do not edit.\n"
"#include \"editor/EmbeddedFont.h\"\n\n"
"namespace tonewell::ui\n{\n"
"const char* const embeddedFontPieces[] = {\n${body}};\n"
"const int embeddedFontPieceCount = ${count};\n"
"} // namespace tonewell::ui\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
