#pragma once

namespace tonewell::face
{
// The faces' font file as base64 text, in pieces (generated at build time; no pieces when
// the build had no font file).
extern const char* const faceFontPieces[];
extern const int faceFontPieceCount;
} // namespace tonewell::face
