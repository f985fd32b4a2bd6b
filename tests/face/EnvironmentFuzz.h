#pragma once

// What the environment fuzz entry and its driver share: the variables the products read,
// in the order an input's values are given (separated by 0 bytes, which no value can hold).
#include <array>

namespace envfuzz
{
inline constexpr std::array<const char*, 32> variables {
    "HOME", "TONEWELL_APP_SUPPORT", "XDG_DATA_HOME", "TONEWELL_FACTORY_DIR",
    "MOSSDEN_ART_DIR", "BRASSLARK_ART_DIR", "TINFINCH_ART_DIR", "COPPERWREN_ART_DIR", "SOLVANE_ART_DIR",
    "SOLVANE_TUNER", "SOLVANE_POSE", "SOLVANE_STEER", "SOLVANE_SNAPSHOT", "SOLVANE_TOUR", "SOLVANE_SEALOD",
    "SOLVANE_CRAFT_INTERLEAVED", "SOLVANE_LAYER_UPLOAD", "MOSSDEN_DETENT", "MOSSDEN_SKY", "WHERRY_CHANNEL",
    "TONEWELL_WEB_EXPORT", "TONEWELL_LIVE_SHOT", "TONEWELL_LIVE_SHOT_DI", "TONEWELL_LIVE_SHOT_WIDTH",
    "TONEWELL_LIVE_SHOT_PACK", "TONEWELL_LIVE_SHOT_GLYPHS", "TONEWELL_LIVE_SHOT_OPEN", "TONEWELL_LIVE_SHOT_PICTURE",
    "TONEWELL_LIVE_SHOT_COMP", "TONEWELL_LIVE_SHOT_DRIVE", "TONEWELL_LIVE_SHOT_SCALE", "XDG_CONFIG_HOME",
};

// The art variable of each amp product, beside its name.
struct ArtVariable
{
    const char* product;
    const char* variable;
};
inline constexpr std::array<ArtVariable, 5> artVariables { {
    { "MossdenAmp", "MOSSDEN_ART_DIR" }, { "BrassLarkAmp", "BRASSLARK_ART_DIR" }, { "TinFinchAmp", "TINFINCH_ART_DIR" },
    { "CopperWrenAmp", "COPPERWREN_ART_DIR" }, { "MorrowgateAmp", "SOLVANE_ART_DIR" },
} };
} // namespace envfuzz
