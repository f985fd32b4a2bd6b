#pragma once

#include "cabinet/DescriptionTable.h"

#include <string>

namespace cabir::synth
{
// The parsed built-in descriptions, each built once on first use and constant after.
const Table& bassTable();
const Table& guitarTable();

// The bass table for a bass catalogue box, the guitar table for a guitar box, else bass.
const Table& tableForBox (const std::string& box);
} // namespace cabir::synth
