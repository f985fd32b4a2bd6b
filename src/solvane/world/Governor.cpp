/*
 * Picks the quality level from measured frame and GPU times, called once per frame. It estimates
 * the display's frame period from recent frames, drops one or two levels when frames run slow, and
 * climbs one level after a long calm spell. Each drop is a trial, checked a second later and
 * undone if even the cheapest level brings no gain. Each climb is watched too, and its outcome
 * changes how long the next one has to wait.
 */
#include "solvane/world/Governor.h"

#include <algorithm>

namespace tonewell::solvane
{
namespace
{
constexpr QualityLevel levels[qualityLevelCount] = {
    { 1.0, 36, 1.0, 4, 8, 9, 0.1, 0u, 4 },
    { 0.75, 30, 1.1, 4, 8, 9, 0.1, 0u, 4 },
    { 0.5, 24, 1.2, 2, 6, 5, 0.08, 4u, 2 },      // billows off
    { 0.35, 18, 1.3, 0, 6, 5, 0.06, 14u, 2 },    // rays, billows and mammatus off
};

// Element floor(n / 20) of the ascending sort.
double fifthPercentile (std::vector<double>& values)
{
    // The list must not be empty, which both callers check, and its order is changed. Fewer than
    // 20 values give the smallest; 100 values give element 5.
    const size_t at = values.size() / 20;
    std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) at, values.end());
    return values[at];
}
} // namespace

const QualityLevel& qualityLevel (int level)
{
    return levels[std::clamp (level, 0, qualityLevelCount - 1)];
}

void Governor::setLevel (int newLevel)
{
    // The inner max keeps the range valid when count is 0. An unchanged level returns early, so
    // the callback hears only of real changes.
    const int clamped = std::clamp (newLevel, 0, std::max (count, 1) - 1);
    if (clamped == level)
        return;
    level = clamped;
    if (levelChanged)
        levelChanged (clamped);
}

void Governor::commonReset()
{
    cooldown = 0.6;
    slowFrames = slowTime = calm = 0.0;
    // Starting again from the period keeps slow frames of the old level from counting against the
    // new one. A zero GPU average makes the next reading its starting value.
    smoothedFrame = period;
    smoothedGpu = 0.0;
}

// Element n / 2 of the ascending sort of the frame times recorded after `time`; 0 for none.
double Governor::medianAfter (double time)
{
    auto& values = scratch;
    values.clear();
    for (const auto& r : records)
        if (r.time > time)
            values.push_back (r.frameMs);
    if (values.empty())
        return 0.0;
    const size_t at = values.size() / 2;
    std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) at, values.end());
    return values[at];
}

void Governor::update (double dt, double gpuMs)
{
    const double f = 1000.0 * dt;
    const double g = std::max (gpuMs, 0.0);
    clock += dt;
    smoothedFrame += (f - smoothedFrame) * 0.15;
    // A repeated GPU time is taken as no new reading, so it enters the average once.
    if (g > 0.0 && g != lastGpu)
    {
        lastGpu = g;
        smoothedGpu = smoothedGpu == 0.0 ? g : smoothedGpu + (g - smoothedGpu) * 0.05;
    }
    const bool useGpu = useGpuTiming && lastGpu > 0.0;
    // A frame lasting over twice the GPU time was probably waiting for the display, so it tells
    // something about the period: 16.7 ms with 5 ms of GPU work qualifies.
    records.push_back ({ clock, f, useGpu ? 0.5 * f > lastGpu : true });
    while (! records.empty() && records.front().time < clock - 2.0)
        records.pop_front();

    scratch.clear();
    for (const auto& r : records)
        if (! useGpu || r.vsyncBound)
            scratch.push_back (r.frameMs);
    if (useGpu)
    {
        if (scratch.size() >= 8)
            period = std::max (fifthPercentile (scratch), minPeriod);
    }
    else if (! scratch.empty())
    {
        // Without GPU times the period only ever shortens.
        const double p = fifthPercentile (scratch);
        // The new value must be over 10 % shorter: 16.7 ms gives way only below 15.03 ms.
        if (0.9 * period > p)
            period = std::max (p, minPeriod);
    }

    if (clock < 1.0)
        return; // the first second only measures
    cooldown = std::max (cooldown - dt, 0.0);

    bool probing = false;
    if (dropProbe)
    {
        if (cooldown <= 0.0 && clock - dropTime >= 1.0)
        {
            // Ignores the first 0.6 s after the drop, while things settle. Frames of 20 ms before
            // the drop must now have a median under 18 ms to count as helped.
            const double m = medianAfter (dropTime + 0.6);
            if (0.9 * baseFrame > m)
                dropProbe = false; // the drop helped
            else if (level < count - 1)
            {
                // baseFrame and preDropLevel are kept from the first drop, so further drops are
                // still compared with the original state.
                dropTime = clock;
                setLevel (level + 1);
                commonReset();
                return;
            }
            else
            {
                // Even the cheapest level did not help: the frames are not paced by the GPU.
                period = std::max (m, minPeriod);
                setLevel (preDropLevel);
                dropProbe = false;
                commonReset();
                return;
            }
        }
        else
            probing = true;
    }

    if (upLevel >= 0 && clock - upTime >= 20.0)
    {
        auto& h = hold[(size_t) upLevel];
        h = std::max (0.5 * h, 18.0); // the last climb held
        upLevel = -1;
    }

    // One frame within the limit clears this count, whereas slowTime follows the smoothed time and
    // so tolerates single good frames.
    slowFrames = f > 1.2 * period ? slowFrames + 1.0 : 0.0;
    slowTime = smoothedFrame > 1.15 * period ? slowTime + dt : 0.0;
    const bool gpuBusy = useGpu ? lastGpu > 0.75 * period : true;

    if (! probing && cooldown <= 0.0 && level < count - 1 && gpuBusy && (slowFrames >= 8.0 || slowTime >= 0.3))
    {
        bool big = smoothedFrame > 1.9 * period || (useGpu && lastGpu > 1.9 * period);
        if (upLevel >= 0 && clock - upTime < 6.0)
        {
            auto& h = hold[(size_t) upLevel];
            // A slowdown within 6 s of a climb doubles the wait before that level is tried again,
            // up to 600 s. One step down is enough, as it just undoes the climb.
            h = std::min (2.0 * h, 600.0); // the last climb failed
            big = false;
        }
        upLevel = -1;
        preDropLevel = level;
        baseFrame = medianAfter (clock - 0.3);
        dropTime = clock;
        dropProbe = true;
        setLevel (level + (big ? 2 : 1));
        commonReset();
        return;
    }
    if (level == 0 || probing || cooldown > 0.0)
    {
        calm = 0.0;
        return;
    }

    // Predicts the GPU time one level up from the cost ratio. With a ratio of 1.5, 6 ms becomes 9
    // ms, which fits under 70 % of a 16.7 ms period.
    bool ok = useGpu && smoothedGpu > 0.0 ? 0.7 * period > smoothedGpu * cost[(size_t) level - 1] / cost[(size_t) level]
                                          : 1.08 * period > f;
    ok = ok && 1.05 * period > smoothedFrame;
    calm = ok ? calm + dt : 0.0;
    // Calm time must be unbroken, since one failing frame sets it back to zero.
    if (calm > hold[(size_t) level - 1])
    {
        upTime = clock;
        upLevel = level - 1;
        setLevel (level - 1);
        calm = 0.0;
        cooldown = 0.6;
        smoothedGpu = 0.0;
    }
}
} // namespace tonewell::solvane
