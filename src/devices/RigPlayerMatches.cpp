/*
 * Decides whether an existing lag shift survives when a new set of lag matches arrives, then
 * stores that set as the baseline for the next call. The shift is left alone, re-expressed against
 * the former reference file, or reset to 0.
 */
#include "devices/RigPlayer.h"

namespace vardo::rigplayer
{
namespace
{
// The lag offset re-anchored on the reference file; a shift beyond the alignment range
// is dropped.
int reanchored (int lagShift, int referenceLag)
{
    // Widened first, so that the subtraction cannot overflow int.
    const long long shifted = (long long) lagShift - referenceLag;
    return (shifted >= -2048 && shifted <= 2048) ? (int) shifted : 0;
}

bool sameRelativeLags (const std::map<std::string, int>& now, int nowReference, const std::map<std::string, int>& before,
                       int beforeReference)
{
    if (now.size() != before.size())
        return false;
    for (const auto& [file, v] : before)
    {
        const auto w = now.find (file);
        if (w == now.end() || (long long) w->second - nowReference != (long long) v - beforeReference)
            return false;
    }
    return true;
}
} // namespace

void RigPlayer::adoptMatches (const Matches& m, bool checkLoadKey)
{
    if (checkLoadKey && loadKey != matchedLoadKey)
        lagShift = 0;
    else
    {
        const auto ref = m.lags.find (matchedReference);
        const bool anchorable = ref != m.lags.end() && m.lagRate == matchedLagRate;
        const bool unchanged = m.reference == matchedReference && m.lagRate == matchedLagRate
                               && (! checkLoadKey || m.lags == matchedLags);
        if (! unchanged)
        {
            // With lags a=0, b=4 on reference a becoming a=-4, b=0 on reference b, the differences
            // still agree, so a shift of 10 becomes 10 - (-4) = 14.
            bool keep = anchorable;
            if (checkLoadKey && keep)
            {
                const auto old = matchedLags.find (matchedReference);
                keep = old != matchedLags.end() && sameRelativeLags (m.lags, ref->second, matchedLags, old->second);
            }
            lagShift = keep ? reanchored (lagShift, ref->second) : 0;
        }
    }
    // Stored last, because the tests above compare against the previous baseline.
    matchedLoadKey = loadKey;
    matchedReference = m.reference;
    matchedLagRate = m.lagRate;
    matchedLags = m.lags;
}
} // namespace vardo::rigplayer
