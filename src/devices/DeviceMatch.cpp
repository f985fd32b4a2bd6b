/*
 * Matches the captured input to two model stages and blends it into the device output, piece by
 * piece. capture writes the input into rings, matchStages reads it back per stage with lag, delay,
 * all-pass and gain applied and leaves the mix in matched[0], and blend folds that mix into the
 * device buffer. All three must get the same n for a piece, since matchStages finds its start by
 * stepping n back from writePosition. Parameters glide with a 10 ms time constant.
 */
#include "devices/DeviceMatch.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
// One smoothing step from old towards target by the factor a. Takes the target once the
// rest is negligible or float rounding would stop the value short of it.
float smoothStep (float old, float target, double a)
{
    const auto next = (float) ((double) target + ((double) old - (double) target) * a);
    const float rest = next - target;
    if (std::fabs (rest) < 1e-30f || target + rest == target || next == old)
        return target;
    return next;
}

// Sample k of n on a straight line that ends at to on the last sample, so the next piece can start
// from there without repeating a value. From 0 to 1 with n 4 gives 0.25, 0.5, 0.75, 1.
float ramp (float from, float to, int k, int n)
{
    return from + (float) (k + 1) * (to - from) / (float) n;
}
} // namespace

//==============================================================================
void DeviceMatch::Svf::design (double cutoff, double sampleRate, bool highPass) noexcept
{
    // The tangent makes the digital cutoff land on the wanted frequency. It grows without bound
    // towards half the sample rate, so callers keep cutoff at 0.49 of the rate or less.
    const double g = std::tan (M_PI * cutoff / sampleRate);
    g1 = 1.0 / (1.0 + std::sqrt (2.0) * g + g * g);
    g2 = g * g1;
    g3 = g * g * g1;
    // The output is a weighted sum of input, band and low signals: high pass is x - sqrt(2) * band
    // - low, low pass is the low signal alone.
    m0 = highPass ? 1.0 : 0.0;
    m1 = highPass ? -std::sqrt (2.0) : 0.0;
    m2 = highPass ? -1.0 : 1.0;
}

void DeviceMatch::Svf::clear() noexcept
{
    for (auto& channel : s)
        channel[0] = channel[1] = 0.0;
}

double DeviceMatch::Svf::step (double x, int channel) noexcept
{
    double& s1 = s[channel][0];
    double& s2 = s[channel][1];
    const double d = x - s2;
    const double band = g1 * s1 + g2 * d;
    const double low = s2 + g2 * s1 + g3 * d;
    s1 = 2.0 * band - s1;
    s2 = 2.0 * low - s2;
    return m0 * x + m1 * band + m2 * low;
}

// A NaN or infinity would circulate in the feedback for good, so it is zeroed in any case; tiny
// also drops values that could decay into slow denormals.
void DeviceMatch::Svf::flush (bool tiny) noexcept
{
    for (auto& channel : s)
        for (double& v : channel)
            if (! std::isfinite (v) || (tiny && std::fabs (v) < 1e-15))
                v = 0.0;
}

//==============================================================================
void DeviceMatch::prepare (int maxBlock, int numChannels, double sampleRate)
{
    rate = sampleRate;
    channels = numChannels < 2 ? 1 : 2;
    maxLag = (int) std::ceil (sampleRate * 0.042666666666666665);
    // matchOne reads up to maxLag before the first sample of a piece, so a ring holds both. At
    // 44.1 kHz maxLag is 1882; a block of 512 then needs 2395, which gives a size of 4096 and a
    // mask of 4095.
    const auto needed = (std::uint64_t) std::max (1, maxBlock) + (std::uint64_t) std::max (0, maxLag) + 1;
    std::uint64_t size = 1;
    while (size < needed)
        size <<= 1;
    for (auto& ring : rings)
        ring.assign (size, 0.0f);
    mask = size - 1;
    for (auto& stage : matched)
        for (auto& buffer : stage)
            buffer.assign ((size_t) std::max (1, maxBlock), 0.0f);
    window = std::max (1, (int) (0.01 * sampleRate));
    for (auto& line : stageLines)
        line.prepare (maxBlock);
    for (auto* filter : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
        filter->clear();
}

void DeviceMatch::designFilters (float cutoff) noexcept
{
    const double hzToUse = std::min (0.49 * rate, std::max (1.0, (double) cutoff));
    lowPass1.design (hzToUse, rate, false);
    lowPass2.design (hzToUse, rate, false);
    highPass1.design (hzToUse, rate, true);
    highPass2.design (hzToUse, rate, true);
    // Keeps the unclamped value, because blend compares it with crossoverHz to see whether the
    // filters are out of date.
    crossoverDesigned = cutoff;
}

// Starts in the settled state with no fade: a dry of 0.3 gives share 0.3, wet 0.7 and mix 1 at
// once. Needs the rate, window and buffers from prepare.
void DeviceMatch::design()
{
    const float d = dry.load (std::memory_order_relaxed);
    active = d > 0.0f;
    mix = active ? 1.0f : 0.0f;
    share = d;
    wet = 1.0f - d;
    justOn = true;
    crossoverHz = hz.load (std::memory_order_relaxed);
    designFilters (crossoverHz);
    for (auto* filter : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
        filter->clear();
    clearPath();
}

void DeviceMatch::clearPath() noexcept
{
    for (auto* filter : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
        filter->clear();
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0f);
    for (auto& line : stageLines)
        line.snap (line.targetDelay());
    std::fill (&allpassStates[0][0][0][0], &allpassStates[0][0][0][0] + 16, 0.0f);
    for (auto& lag : lags)
    {
        // A full progress means no crossfade is running. Dropping hasModel makes the next
        // matchStages treat the model as new and snap the stage.
        lag.current = lag.old = lag.target;
        lag.progress = window;
        lag.hasModel = false;
        lag.modelId = 0;
    }
    writePosition = 0;
    gridCounter = 0;
}

void DeviceMatch::restartStage (int slot, int delay) noexcept
{
    stageLines[slot].snap (delay);
    for (auto& allpass : allpassStates[slot])
        for (auto& channel : allpass)
            channel[0] = channel[1] = 0.0f;
}

//==============================================================================
void DeviceMatch::capture (const float* const* aligned, int n, bool resetTaken) noexcept
{
    if (resetTaken && active)
        clearPath();
    if (! active && dry.load (std::memory_order_relaxed) > 0.0f)
    {
        active = true;
        // The blend enters unheard, with mix and share at 0, wet at 1 and the crossover at 1 Hz;
        // blend moves them from there.
        mix = share = 0.0f;
        wet = 1.0f;
        justOn = true;
        designFilters (1.0f);
        crossoverHz = 1.0f;
        clearPath();
    }
    // A mask of 0 means prepare has not sized the rings; after it the mask is at least 1.
    if (! active || mask == 0)
        return;
    for (int ch = 0; ch < channels; ++ch)
        for (int k = 0; k < n; ++k)
            rings[ch][(writePosition + (std::uint64_t) k) & mask] = aligned[ch][k];
    writePosition += (std::uint64_t) n;
}

DeviceMatch::StageEntry DeviceMatch::entryOf (const vardo::rigplayer::AlignmentTable* table,
                                              unsigned long long modelId) const noexcept
{
    // Without a usable id the entry stays neutral: lag 0, no inversion, coefficients of 1.
    StageEntry entry;
    if (table == nullptr || modelId == 0 || modelId > table->capacity)
        return entry;
    // Model ids count from 1, and 0 means none. Id 3 reads delay[2], invert[2], allpass[4] and
    // allpass[5]. The lag is clamped to what the rings can hold.
    const auto i = (std::size_t) (modelId - 1);
    entry.lag = std::clamp (table->delay[i].load (std::memory_order_relaxed), 0, maxLag);
    entry.invert = table->invert[i].load (std::memory_order_relaxed) != 0;
    entry.allpass[0] = table->allpass[2 * i].load (std::memory_order_relaxed);
    entry.allpass[1] = table->allpass[2 * i + 1].load (std::memory_order_relaxed);
    return entry;
}

void DeviceMatch::followLag (int slot, const StageEntry& entry, unsigned long long modelId, bool snap) noexcept
{
    auto& lag = lags[slot];
    const bool idChanged = ! lag.hasModel || lag.modelId != modelId;
    lag.hasModel = true;
    lag.modelId = modelId;
    if (snap)
    {
        if (entry.lag != lag.current || idChanged || lag.progress < window)
        {
            lag.current = lag.old = lag.target = entry.lag;
            lag.progress = window;
        }
        return;
    }
    lag.target = entry.lag;
    // A change that arrives during a crossfade waits until progress reaches window, and a later
    // piece then picks it up. Only two read positions are mixed, so switching earlier would jump.
    if (lag.progress >= window && entry.lag != lag.current)
    {
        lag.old = lag.current;
        lag.current = entry.lag;
        lag.progress = 0;
    }
}

// The exponent scales with n, so two steps of 240 land where one of 480 does. At 48 kHz, 480
// samples cover about 63 % of the distance.
float DeviceMatch::smoothTowards (float old, float target, int n) const noexcept
{
    return smoothStep (old, target, std::exp (-(double) n / (0.01 * rate)));
}

void DeviceMatch::matchOne (int slot, int ch, float* out, int n, const float gainRamp[2],
                            const float coefficientRamp[2][2]) noexcept
{
    const auto& lag = lags[slot];
    const auto& ring = rings[ch];
    // Shortly after a clear, base minus the lag drops below zero. The unsigned wrap still masks to
    // a valid index, because the ring size is a power of two, and finds zeros there.
    const std::uint64_t base = writePosition - (std::uint64_t) n;
    // Samples of the crossfade left in this piece. With window 480 and progress 400 the first 80
    // are mixed, ending at a weight of 480 / 480, and the rest read the new lag only.
    const int fadeEnd = std::max (0, window - lag.progress);
    for (int k = 0; k < n; ++k)
    {
        const float now = ring[(base + (std::uint64_t) k - (std::uint64_t) lag.current) & mask];
        if (k < fadeEnd)
        {
            const float before = ring[(base + (std::uint64_t) k - (std::uint64_t) lag.old) & mask];
            out[k] = before + (float) (lag.progress + k + 1) / (float) window * (now - before);
        }
        else
            out[k] = now;
    }
    stageLines[slot].process (ch, out, n);

    for (int a = 0; a < 2; ++a)
    {
        float& x1 = allpassStates[slot][a][ch][0];
        float& y1 = allpassStates[slot][a][ch][1];
        const float from = coefficientRamp[a][0];
        const float to = coefficientRamp[a][1];
        // With c at 1 and x1 equal to y1 the all-pass returns its input: 1 * (0.5 - 0.2) + 0.2 is
        // 0.5. Setting both states to the last sample keeps that true for when the coefficient
        // starts to move.
        if (from == 1.0f && to == 1.0f)
        {
            x1 = y1 = out[n - 1];
            continue;
        }
        for (int k = 0; k < n; ++k)
        {
            const float c = ramp (from, to, k, n);
            const float x = out[k];
            const float y = c * (x - y1) + x1;
            x1 = x;
            y1 = y;
            out[k] = y;
        }
    }
    for (int k = 0; k < n; ++k)
        out[k] *= ramp (gainRamp[0], gainRamp[1], k, n);
}

void DeviceMatch::matchStages (const Stages& stages, int n) noexcept
{
    if (! active || n <= 0)
        return;
    const bool gateShut = stages.oldGate <= 0.0 && stages.newGate <= 0.0;
    const bool silent[2] = { stages.oldPosition >= 1.0 && stages.newPosition >= 1.0,
                             stages.oldPosition <= 0.0 && stages.newPosition <= 0.0 };
    float gainRamps[2][2];
    float coefficientRamps[2][2][2];
    for (int s = 0; s < 2; ++s)
    {
        const auto entry = entryOf (stages.table, stages.modelId[s]);
        // Read before followLag, which stores the new id and would hide the change.
        const bool idChanged = ! lags[s].hasModel || lags[s].modelId != stages.modelId[s];
        // A stage that cannot be heard or has a new model takes its values at once; otherwise lag,
        // gain and coefficients glide.
        snapStage[s] = silent[s] || idChanged || gateShut;
        followLag (s, entry, stages.modelId[s], snapStage[s]);

        const float gainTarget = entry.invert ? -gain : gain;
        const bool jump = justOn || snapStage[s];
        const float newGain = jump ? gainTarget : smoothTowards (stageGain[s], gainTarget, n);
        gainRamps[s][0] = jump ? gainTarget : stageGain[s];
        gainRamps[s][1] = newGain;
        stageGain[s] = newGain;
        for (int a = 0; a < 2; ++a)
        {
            const float target = entry.allpass[a];
            const float next = jump ? target : smoothTowards (coefficients[s][a], target, n);
            coefficientRamps[s][a][0] = jump ? target : coefficients[s][a];
            coefficientRamps[s][a][1] = next;
            coefficients[s][a] = next;
        }
        ranStage[s] = stages.ran[s];
    }

    const bool onlyA = stages.oldPosition <= 0.0 && stages.newPosition <= 0.0 && ! stages.ran[1];
    const bool onlyB = stages.oldPosition >= 1.0 && stages.newPosition >= 1.0 && ! stages.ran[0];
    const bool gating = stages.oldGate < 1.0 || stages.newGate < 1.0;
    for (int ch = 0; ch < channels; ++ch)
    {
        float* a = matched[0][ch].data();
        float* b = matched[1][ch].data();
        for (int s = 0; s < 2; ++s)
        {
            float* out = s == 0 ? a : b;
            // A stage that did not run gets zeros, so samples of an earlier piece cannot leak into
            // the mix.
            if (stages.ran[s])
                matchOne (s, ch, out, n, gainRamps[s], coefficientRamps[s]);
            else
                std::fill (out, out + n, 0.0f);
        }
        for (int k = 0; k < n; ++k)
        {
            float y = a[k];
            if (onlyB)
                y = b[k];
            else if (! onlyA)
            {
                const float p = (float) (stages.oldPosition + (k + 1) * (stages.newPosition - stages.oldPosition) / n);
                y = (1.0f - p) * a[k] + p * b[k];
            }
            if (gating)
                y *= (float) (stages.oldGate + (k + 1) * (stages.newGate - stages.oldGate) / n);
            a[k] = y;
        }
    }

    // Crossfades and delay lines move on once per piece, after the channel loop, so that both
    // channels work from the same position.
    for (auto& lag : lags)
        lag.progress = std::min (window, lag.progress + n);
    for (int s = 0; s < 2; ++s)
        if (stages.ran[s])
            stageLines[s].advance (n);
    float* states = &allpassStates[0][0][0][0];
    for (int i = 0; i < 16; ++i)
        if (! std::isfinite (states[i]) || std::fabs (states[i]) < 1e-15f)
            states[i] = 0.0f;
    justOn = false;
}

//==============================================================================
void DeviceMatch::blend (float* const* device, int numChannels, int n) noexcept
{
    if (! active || n <= 0)
        return;
    const float wanted = hz.load (std::memory_order_relaxed);
    const float d = dry.load (std::memory_order_relaxed);
    const bool whole = wanted >= 20000.0f;
    // The filters do not run in full band, so their states are stale when the mode changes.
    if (whole != fullBand)
    {
        for (auto* filter : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
            filter->clear();
        fullBand = whole;
    }
    const int count = std::min (numChannels, channels);
    for (int done = 0; done < n;)
    {
        // Cuts runs at every 64th blended sample whatever the block size: from gridCounter 0, an n
        // of 100 gives runs of 64 and 36, and the next call starts with at most 28.
        const int run = std::min (n - done, 64 - gridCounter);
        const double a = std::exp (-(double) run / (0.01 * rate));
        float mixTarget, crossoverTarget;
        if (d > 0.0f)
        {
            mixTarget = 1.0f;
            // The crossover waits at 1 Hz until mix reaches 0.95. In full band it rests there too,
            // so leaving that mode starts from the bottom.
            crossoverTarget = (mix < 0.95f || whole) ? 1.0f : wanted;
        }
        else
        {
            crossoverTarget = 1.0f;
            // mix holds until the crossover is nearly down. From 150 Hz, 149 * e^-t reaches 0.5
            // after about 5.7 time constants, or 57 ms.
            mixTarget = crossoverHz <= 1.5f ? 0.0f : mix;
        }
        const float mixFrom = mix, shareFrom = share, wetFrom = wet;
        mix = smoothStep (mix, mixTarget, a);
        share = smoothStep (share, d, a);
        wet = smoothStep (wet, 1.0f - d, a);
        crossoverHz = smoothStep (crossoverHz, crossoverTarget, a);
        if (crossoverHz != crossoverDesigned)
        {
            const double cutoff = std::min (0.49 * rate, std::max (1.0, (double) crossoverHz));
            lowPass1.design (cutoff, rate, false);
            lowPass2.design (cutoff, rate, false);
            highPass1.design (cutoff, rate, true);
            highPass2.design (cutoff, rate, true);
            crossoverDesigned = crossoverHz;
        }
        const bool mixFull = mixFrom == 1.0f && mix == 1.0f;
        for (int ch = 0; ch < count; ++ch)
        {
            float* w = device[ch] + done;
            const float* m = matched[0][ch].data() + done;
            for (int k = 0; k < run; ++k)
            {
                const float wetK = ramp (wetFrom, wet, k, run);
                const float shareK = ramp (shareFrom, share, k, run);
                const double sum = (double) wetK * w[k] + (double) shareK * m[k];
                // Below the crossover the mixed sum is used, above it the device output alone. Two
                // cascaded sections per side form a fourth-order Linkwitz-Riley pair, so the
                // halves add up to a flat magnitude when both carry the same signal.
                double b;
                if (whole)
                    b = sum;
                else
                    b = lowPass2.step (lowPass1.step (sum, ch), ch) + highPass2.step (highPass1.step (w[k], ch), ch);
                w[k] = mixFull ? (float) b : w[k] + ramp (mixFrom, mix, k, run) * ((float) b - w[k]);
            }
        }
        done += run;
        gridCounter += run;
        if (gridCounter >= 64)
        {
            gridCounter = 0;
            for (auto* filter : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
                filter->flush (true);
        }
    }
    for (auto* filter : { &lowPass1, &lowPass2, &highPass1, &highPass2 })
        filter->flush (false);
    // smoothStep nears 0 over a long tail, so tiny rests are cut off here. Clearing active then
    // stops the work until capture sees dry above 0 again.
    if (d <= 0.0f && std::fabs (mix) < 1e-9f && std::fabs (share) < 1e-9f && std::fabs (wet - 1.0f) < 1e-9f)
    {
        mix = share = 0.0f;
        wet = 1.0f;
        active = false;
    }
}
} // namespace tonewell::dsp
