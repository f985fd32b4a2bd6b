/*
 * Boils the alignment facts of a capture set down to tables keyed by model file name. One pass
 * gathers input lags, inverted polarity and usable clean matches; the plain lags are settled
 * afterwards, as they need to know whether the whole set states them. Input lags, made relative to
 * the first named file, stand in when stated lags are incomplete.
 */
#include "devices/RigMatches.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vardo::rigplayer
{
namespace
{
bool validCleanMatch (const CaptureMatch& match)
{
    if (match.lagSamples < 0 || match.lagSamples > 48000)
        return false;
    // Zero is refused as well, since cleanMatchOf can carry a sign only as inverted or not.
    if (match.polarity != 1 && match.polarity != -1)
        return false;
    // cleanMatchOf copies by index into the result's allpassHz, and the player reads two entries
    // there, so a longer list must be stopped here.
    if (match.allpassHz.size() > 2)
        return false;
    for (double hz : match.allpassHz)
        if (! std::isfinite (hz) || hz < 1.0)
            return false;
    return true;
}

CleanMatch cleanMatchOf (const CaptureMatch& match)
{
    CleanMatch result;
    result.lagSamples = match.lagSamples;
    result.inverted = match.polarity == -1;
    for (std::size_t i = 0; i < match.allpassHz.size(); ++i)
        result.allpassHz[i] = match.allpassHz[i];
    // Zero marks the rate as unstated; publishAlignment then falls back to the lag rate or the
    // model's own rate.
    result.sampleRate = 0.0;
    return result;
}

// Lags relative to the reference file; empty when a difference leaves the 32-bit range.
std::map<std::string, int> lagsRelativeTo (const std::map<std::string, int>& inputLags, const std::string& reference)
{
    std::map<std::string, int> lags;
    const auto zero = static_cast<std::int64_t> (inputLags.at (reference));
    for (const auto& [file, lag] : inputLags)
    {
        // Widened to 64 bits so the subtraction itself cannot overflow. With a reference lag of
        // 12, a file at 30 gets 18 and the reference gets 0.
        const std::int64_t difference = static_cast<std::int64_t> (lag) - zero;
        if (difference < std::numeric_limits<int>::min() || difference > std::numeric_limits<int>::max())
            return {};
        lags[file] = static_cast<int> (difference);
    }
    return lags;
}
} // namespace

RigMatches RigMatches::fromCaptures (const CaptureSet& set)
{
    RigMatches result;
    bool allLags = true;
    bool allInputLags = true;
    for (const auto& capture : set.captures)
    {
        if (capture.file.empty())
            continue;
        if (result.reference.empty())
            result.reference = capture.file;
        if (capture.inputLagSamples)
            result.inputLags[capture.file] = *capture.inputLagSamples;
        if (capture.polarity && *capture.polarity == -1)
            result.invertedCaptures[capture.file] = true;
        if (capture.cleanMatch && validCleanMatch (*capture.cleanMatch))
            result.cleanMatches[capture.file] = cleanMatchOf (*capture.cleanMatch);
        // One capture without a lag turns the flag off for the set, because lags can be compared
        // only when they are complete. Captures without a file were skipped above and do not
        // count.
        allLags = allLags && capture.lagSamples.has_value();
        allInputLags = allInputLags && capture.inputLagSamples.has_value();
    }

    if (allLags)
    {
        for (const auto& capture : set.captures)
            if (! capture.file.empty())
                result.lags[capture.file] = *capture.lagSamples;
    }
    else if (allInputLags && ! result.reference.empty())
    {
        result.lagsFromInputLags = true;
        result.lags = lagsRelativeTo (result.inputLags, result.reference);
    }

    if (result.lags.empty() && result.inputLags.empty() && result.invertedCaptures.empty()
        && result.cleanMatches.empty())
        return {};
    result.hasData = true;
    result.lagRate = 0.0;
    return result;
}
} // namespace vardo::rigplayer
