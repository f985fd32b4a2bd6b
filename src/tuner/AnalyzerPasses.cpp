/*
 * Advances the string analysis one small step per call, with phase selecting seeding, grouping,
 * cluster fitting, string judging or the end of a pass. Pass 0 covers the whole window and passes
 * 1 and 2 its two halves, and finishPass() saves the decays of each half before moving on. After
 * pass 2, confirmStrings() keeps a string of the whole-window reading only if both halves bear it
 * out.
 */
#include "Analyzer.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tuner
{
// Returns -1 when idle or when the whole window is too quiet, 0 while steps remain, and 1 once
// reading holds a finished result.
int Analyzer::analyse()
{
    if (! running)
        return -1;

    switch (phase)
    {
        case 0:
            if (! seedPass())
            {
                if (pass == 0)
                {
                    running = 0;
                    return -1;
                }
                // A quiet half does not stop the run; its cleared passHadSignal flag makes
                // confirmStrings() reject the strings later.
                phase = 4;
                return 0;
            }
            sweep = 0;
            phase = 1;
            return 0;

        case 1:
            groupCandidates();
            return 0;

        case 2:
            fitNextCluster();
            return 0;

        case 3:
            if (stringCursor < stringCount)
                judgeNextString();
            else
                phase = 4;
            return 0;

        default:
            return finishPass();
    }
}

int Analyzer::finishPass() noexcept
{
    if (pass == 0)
    {
        if (retryRequested && retryCount <= 2)
        {
            ++retryCount;
            retryRequested = 0; // pass 0 again, with the rejected frequencies as hints
        }
        else
        {
            pass = 1;
        }
        phase = 0;
        return 0;
    }

    if (pass == 1)
    {
        std::copy (std::begin (stringDecay), std::end (stringDecay), passDecay[0]);
        pass = 2;
        phase = 0;
        return 0;
    }

    std::copy (std::begin (stringDecay), std::end (stringDecay), passDecay[1]);
    confirmStrings();
    reading = passReadings[0];
    running = 0; // finished: the next window may start
    return 1;
}

void Analyzer::confirmStrings() noexcept
{
    Reading& whole = passReadings[0];
    const bool halvesHadSignal = passHadSignal[1] != 0 && passHadSignal[2] != 0;
    int confirmed = 0;

    for (int s = 0; s < stringCount; ++s)
    {
        auto& r0 = whole.strings[s];
        if (r0.state != 2 && r0.state != 3)
            continue;

        bool ok = halvesHadSignal;
        if (ok)
        {
            const auto& r1 = passReadings[1].strings[s];
            const auto& r2 = passReadings[2].strings[s];
            const float t = stringHasShared[s] ? 2.0f : 1.0f;
            const float c0 = r0.cents, c1 = r1.cents, c2 = r2.cents;
            const double d1 = passDecay[0][s], d2 = passDecay[1][s];
            const float halvesMean = (c1 + c2) / 2.0f;
            // Combines the shift between halves and whole, the fit's own deviation and the spread
            // of the halves. With c0 = 0, c1 = 0.3, c2 = 0.5 and centsSd = 0.1, u is about 0.46,
            // which passes the limit of 0.5 for t = 1.
            const double u = std::sqrt ((double) (halvesMean - c0) * (halvesMean - c0)
                                        + (double) r0.centsSd * r0.centsSd
                                        + (double) (c1 - c2) * (c1 - c2));

            // The decay may drop by 0.3 from the first half to the second but rise by no more than
            // 0.1.
            ok = (r1.state == 2 || r1.state == 3) && (r2.state == 2 || r2.state == 3)
                 && std::abs (c1 - c2) <= t && std::abs (halvesMean - c0) <= t
                 && std::abs (d1 - d2) <= 0.3 && d2 - d1 <= 0.1
                 && u <= t / 2.0
                 && std::sqrt ((double) r1.centsSd * r1.centsSd + (double) r2.centsSd * r2.centsSd) <= 0.7 * t;
            if (ok)
                r0.centsSd = (float) u;
        }

        if (ok)
        {
            ++confirmed;
        }
        else
        {
            r0.state = 0;
            r0.cents = r0.hz = r0.centsSd = 0.0f;
        }
    }

    whole.singleString = confirmed == 1 ? 1 : 0;
    whole.stringCount = (int32_t) std::clamp<uint32_t> (tuning.count, 1, maxStrings);
    whole.windowMs = (float) (windowLength * 1000.0 / analysisRate);
    whole.endTimeSec = (double) (windowStart + (uint64_t) windowLength) / analysisRate;
    whole.onsetCount = onsetCountAtStart;
}
} // namespace tonewell::tuner
