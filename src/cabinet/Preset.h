#pragma once

#include "cabinet/State.h"

#include <string>
#include <vector>

namespace cabir
{
// A named cabinet state as a menu offers it. Texts are UTF-8.
struct Preset
{
    std::string name;  // what the menu shows
    State state;
    std::string file;  // full path of a user preset's file; empty for factory presets
    std::string style; // group of a full-list factory preset; empty otherwise
};

using PresetList = std::vector<Preset>;
} // namespace cabir
