#pragma once

namespace tonewell::ui
{
// The interface typeface as base64 text, in pieces (generated at build time).
extern const char* const embeddedFontPieces[];
extern const int embeddedFontPieceCount;
} // namespace tonewell::ui
