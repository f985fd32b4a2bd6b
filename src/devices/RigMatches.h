#pragma once

#include "devices/CleanMatch.h"
#include "devices/RigRecords.h"

#include <map>
#include <string>

namespace vardo::rigplayer
{
// What the player knows about the alignment of a rig's captures: lags, input lags,
// polarity and clean-match corrections, all keyed by model file name.
struct RigMatches
{
    std::map<std::string, int> lags;
    double lagRate = 0.0; // 0: each model's own rate
    bool hasData = false;
    std::string reference;
    std::map<std::string, int> inputLags;
    std::map<std::string, bool> invertedCaptures;
    bool lagsFromInputLags = false;
    std::map<std::string, CleanMatch> cleanMatches;

    // Gathers the facts the rig description states about its captures.
    static RigMatches fromCaptures (const CaptureSet& set);
};
} // namespace vardo::rigplayer
