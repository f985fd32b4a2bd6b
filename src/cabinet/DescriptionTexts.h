#pragma once

#include <string_view>

// The two built-in cabinet description texts, embedded from resources/cabinets at build
// time: "cabinets.txt" (bass) and "guitar-cabinets.txt" (guitar).
namespace cabir::synth
{
std::string_view bassDescriptionText();
std::string_view guitarDescriptionText();
} // namespace cabir::synth
