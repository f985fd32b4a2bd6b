#pragma once

#include "BandSet.h"
#include "RigRecords.h"

#include <map>
#include <string>
#include <vector>

namespace vardo::rigplayer
{
// What a bank rebuild produces: the set for the audio side, the sections that went in
// and how many did not fit.
struct BankBands
{
    BandSet set;
    std::vector<BandCoefficients> designed;
    int dropped = 0;
};

// Bank of a section: 0 for "pre", 1 for "post", -1 for anything else (never applied).
int bankOf (const Section& section);

bool isFrequencyPointsSection (const Section& section);
bool isBandRangeSection (const Section& section);
bool isBandSetSection (const Section& section);
// A section made of measured curves (neither bands nor frequency points).
bool isCurveSection (const Section& section);

// Shelf, bell or tilt section (Audio EQ Cookbook forms) at the design rate.
BandCoefficients designBand (BandType type, double hz, double gainDb, double q, double pivot, double rate);

// Designs every band section of one bank at the current section values. Looking a
// section's value up creates an empty entry for it, as the player's value map expects.
BankBands designBankBands (const std::vector<Section>& sections, std::map<std::string, std::string>& sectionValues,
                           int bank, double hostRate);
} // namespace vardo::rigplayer
