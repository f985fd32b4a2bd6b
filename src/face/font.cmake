# The faces' typeface (Michroma, SIL Open Font License 1.1), fetched unmodified by
# scripts/setup.sh into .cache/fonts/michroma. Without the file the faces letter in the
# rig's font; configure again after fetching it.
set(TONEWELL_FACE_FONT "${PROJECT_SOURCE_DIR}/.cache/fonts/michroma/michroma-latin-400-normal.woff" CACHE FILEPATH
    "Font file embedded as the amp faces' typeface (fetched by scripts/setup.sh)")
set(face_font_cpp "${CMAKE_CURRENT_BINARY_DIR}/FaceFontData.cpp")
set(face_font_depends "${PROJECT_SOURCE_DIR}/cmake/EmbedFont.cmake")
if(EXISTS "${TONEWELL_FACE_FONT}")
    list(APPEND face_font_depends "${TONEWELL_FACE_FONT}")
else()
    message(STATUS "Amp face font not found (${TONEWELL_FACE_FONT}): faces use the rig's font. Run scripts/setup.sh.")
endif()
add_custom_command(OUTPUT "${face_font_cpp}"
    COMMAND "${CMAKE_COMMAND}" -DFONT=${TONEWELL_FACE_FONT} -DOUT=${face_font_cpp} -DOPTIONAL=ON
            -DNAMESPACE=tonewell::face -DSYMBOL=faceFont -DHEADER=face/FaceFontData.h
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFont.cmake"
    DEPENDS ${face_font_depends}
    COMMENT "Embedding the amp faces' font"
    VERBATIM)
set_source_files_properties("${face_font_cpp}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON GENERATED ON)
list(APPEND FACE_SOURCES FaceFont.cpp "${face_font_cpp}")
