#pragma once

#include "RigRecords.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vardo::rigplayer
{
// The player's fixed frequency grid: 121 points, 20 Hz to exactly 20 kHz, 40 per decade.
std::vector<double> makePlayerGrid();

// Frequencies of a section's or blend's own curve grid (empty when it has no points).
std::vector<double> gridFrequencies (const Grid& grid);

// Holds a curve flat outside its trusted range (or flattens it when the range is empty).
std::vector<double> applyTrusted (std::vector<double> curve, const Trusted& trusted);

// Holds a curve at its value at loHz below loHz and at its value at hiHz above hiHz.
std::vector<double> holdCurveOutside (const std::vector<double>& curveDb, const std::vector<double>& gridHz,
                                      double loHz, double hiHz);

// Curve of one curve section at its current value (an empty entry is created for a
// missing value); nothing when no position gives a curve on the section's grid.
std::optional<std::vector<double>> sectionCurve (const Section& section,
                                                 std::map<std::string, std::string>& sectionValues);

// Sum of the curves of one bank's curve sections on the player grid; empty when none of
// them gave a curve.
std::vector<double> placedCurve (const std::vector<Section>& sections,
                                 std::map<std::string, std::string>& sectionValues, int bank,
                                 const std::vector<double>& playerGrid);

// The first blend's clean-path curve on its own grid, trusted window and low hold applied.
std::vector<double> blendDryCurve (const Blend& blend);

// A 1024-tap minimum-phase FIR with the given magnitude curve (dB on gridHz) at the rate;
// empty when the curve is flat within 0.05 dB or cannot be used.
std::vector<float> designMinimumPhaseFir (const std::vector<double>& curveDb, const std::vector<double>& gridHz,
                                          double rate);
} // namespace vardo::rigplayer
