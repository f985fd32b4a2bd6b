#include "chain/Reverb.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr int combTunings[8] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr int allPassTunings[4] = { 556, 441, 341, 225 };
constexpr int stereoSpread = 23;

struct TypeVoicing
{
    float room, damping, width;
};
constexpr TypeVoicing voicings[Reverb::typeCount] = {
    { 0.15f, 0.85f, 0.9f }, // Ambience
    { 0.35f, 0.5f, 0.8f },  // Room
    { 0.85f, 0.3f, 1.0f },  // Hall
    { 0.6f, 0.15f, 1.0f },  // Plate
    { 0.25f, 0.7f, 0.45f }, // Spring
    { 0.7f, 0.25f, 1.0f },  // Modulated
};

bool differs (float a, float b) noexcept
{
    const float d = std::fabs (a - b);
    return d > FLT_MIN && d > 1.1920929e-07f * std::max (std::fabs (a), std::fabs (b));
}

float flushTiny (float x) noexcept
{
    return std::fabs (x) < 1e-15f ? 0.0f : x;
}
} // namespace

void Reverb::Glide::set (float value, int glideLength) noexcept
{
    if (! differs (value, target))
        return;
    target = value;
    length = glideLength;
    if (glideLength < 1)
    {
        current = target;
        countdown = 0;
        return;
    }
    countdown = glideLength;
    step = (target - current) / static_cast<float> (glideLength);
}

void Reverb::Glide::snap (int glideLength) noexcept
{
    current = target;
    countdown = 0;
    length = glideLength;
}

float Reverb::Glide::next() noexcept
{
    if (countdown > 0)
    {
        --countdown;
        current = countdown == 0 ? target : current + step;
    }
    return current;
}

float Reverb::baseRoom (int type) noexcept
{
    return type >= 0 && type < typeCount ? voicings[type].room : 0.35f;
}

Reverb::Voice Reverb::voiceFor (int type, float decay) noexcept
{
    Voice v;
    const bool known = type >= 0 && type < typeCount;
    v.roomSize = static_cast<float> (std::clamp (cmath::log2 (decay) * 0.25 + baseRoom (type), 0.05, 0.98));
    v.damping = known ? voicings[type].damping : 0.5f;
    v.width = known ? voicings[type].width : 1.0f;
    v.wet = 1.0f / 3.0f;
    v.dry = 0.0f;
    v.freeze = 0.0f;
    return v;
}

void Reverb::applyVoice() noexcept
{
    updateDecay();
    setVoice (voiceFor (voicing, decayAmount));
}

void Reverb::setType (int type) noexcept
{
    if (type < 0 || type >= typeCount || type == voicing)
        return;
    // The swinging line runs only while "Modulated" is chosen: it starts again empty, not
    // with what it held when that type was left.
    if (type == modulatedType)
    {
        for (auto& line : modulationLines)
            std::fill (line.begin(), line.end(), 0.0f);
        modulationWrite = 0;
    }
    voicing = type;
    applyVoice();
}

void Reverb::setMix (float mix) noexcept
{
    if (std::isfinite (mix))
        mixLevel = std::clamp (mix, 0.0f, 1.0f);
}

void Reverb::setDecay (float decay) noexcept
{
    if (! std::isfinite (decay))
        return;
    decay = std::clamp (decay, 0.5f, 2.0f);
    if (differs (decay, decayAmount))
    {
        decayAmount = decay;
        applyVoice();
    }
}

void Reverb::setPredelay (float ms) noexcept
{
    if (! std::isfinite (ms))
        return;
    ms = std::clamp (ms, 0.0f, 100.0f);
    if (ms != predelay)
    {
        predelay = ms;
        updateDecay();
    }
}

void Reverb::setLowCut (float hz) noexcept
{
    if (! std::isfinite (hz) || hz == lowCut)
        return;
    lowCut = hz;
    designLowCut();
}

void Reverb::designLowCut() noexcept
{
    if (sampleRate <= 0.0)
        return;
    const double f = std::min (std::max (static_cast<double> (lowCut), 1.0), 0.49 * sampleRate);
    const double g = cmath::tan (pi * f / sampleRate);
    const double k = 1.4142271248762552;
    lowCutA1 = 1.0 / (1.0 + g * (g + k));
    lowCutA2 = g * lowCutA1;
    lowCutA3 = g * lowCutA2;
    lowCutM0 = 1.0;
    lowCutM1 = -k;
    lowCutM2 = -1.0;
}

void Reverb::updateDecay() noexcept
{
    const double room = std::clamp (0.25 * cmath::log2 (decayAmount) + baseRoom (voicing), 0.05, 0.98);
    const double fb = 0.28 * room + 0.7;
    tail.store (static_cast<float> ((cmath::log2 (0.001) / cmath::log2 (fb) + 1.0) * 1640.0 / 44100.0 + predelay / 1000.0),
                std::memory_order_relaxed);
}

void Reverb::setVoice (const Voice& v) noexcept
{
    const int length = feedback.length;
    dryGain.set (2.0f * v.dry, length);
    wet1.set (1.5f * v.wet * (1.0f + v.width), length);
    wet2.set (1.5f * v.wet * (1.0f - v.width), length);
    const bool frozen = v.freeze >= 0.5f;
    inputGain = frozen ? 0.0f : 0.015f;
    damping.set (frozen ? 0.0f : 0.4f * v.damping, length);
    feedback.set (frozen ? 1.0f : 0.28f * v.roomSize + 0.7f, length);
}

int Reverb::combLength (int channel, int comb) const noexcept
{
    return static_cast<int> (tanks[static_cast<size_t> (channel)].combs[static_cast<size_t> (comb)].line.size());
}

bool Reverb::prepare (int block, int channels, double rate)
{
    if (channels < 1 || channels > 2 || ! (rate >= 1000.0 && rate <= 768000.0))
    {
        prepared = false;
        return false;
    }

    sampleRate = rate;
    maxBlock = std::clamp (block, 1, maxBlockSize);
    channelCount = channels;
    designLowCut();
    updateDecay();
    setVoice (voiceFor (voicing, decayAmount));

    const auto integerRate = static_cast<long long> (rate);
    for (int c = 0; c < maxChannels; ++c)
    {
        auto& tank = tanks[static_cast<size_t> (c)];
        const int spread = c * stereoSpread;
        for (int k = 0; k < 8; ++k)
        {
            const auto length = std::max<long long> (1, (combTunings[k] + spread) * integerRate / 44100);
            tank.combs[static_cast<size_t> (k)].line.assign (static_cast<size_t> (length), 0.0f);
        }
        for (int k = 0; k < 4; ++k)
        {
            const auto length = std::max<long long> (1, (allPassTunings[k] + spread) * integerRate / 44100);
            tank.allPasses[static_cast<size_t> (k)].line.assign (static_cast<size_t> (length), 0.0f);
        }
    }

    const int glide = static_cast<int> (std::floor (0.01 * rate));
    for (Glide* g : { &damping, &feedback, &dryGain, &wet1, &wet2 })
        g->snap (glide);
    for (int c = 0; c < maxChannels; ++c)
        clearChannel (c);

    const auto predelayLength = static_cast<size_t> (std::ceil (0.1 * rate)) + 8;
    const auto modulationLength = static_cast<size_t> (std::ceil (0.02 * rate)) + 8;
    for (int c = 0; c < maxChannels; ++c)
    {
        workBuffers[static_cast<size_t> (c)].assign (static_cast<size_t> (maxBlock), 0.0f);
        wetBuffers[static_cast<size_t> (c)].assign (static_cast<size_t> (maxBlock), 0.0f);
        predelayLines[static_cast<size_t> (c)].assign (predelayLength, 0.0f);
        modulationLines[static_cast<size_t> (c)].assign (modulationLength, 0.0f);
    }
    predelayWrite = modulationWrite = 0;
    modulationPhase = 0.0f;
    lowCutS1 = {};
    lowCutS2 = {};
    cleanCounter = 0;
    linesEmpty = true;
    silentSamples = 0;
    fadeLength = std::max (1, static_cast<int> (0.005 * rate + 0.5));
    fadeReciprocal = 1.0f / static_cast<float> (fadeLength);
    fadePosition = 0;
    fadeInitialised = false;
    active = {};
    wetCount = 0;
    clean = true;
    prepared = true;
    return true;
}

void Reverb::clearChannel (int channel) noexcept
{
    if (channel < 0 || channel >= maxChannels)
        return;
    auto& tank = tanks[static_cast<size_t> (channel)];
    for (auto& comb : tank.combs)
    {
        std::fill (comb.line.begin(), comb.line.end(), 0.0f);
        comb.index = 0;
        comb.store = 0.0f;
    }
    for (auto& allPass : tank.allPasses)
    {
        std::fill (allPass.line.begin(), allPass.line.end(), 0.0f);
        allPass.index = 0;
    }
}

void Reverb::resetTail() noexcept
{
    const int glide = static_cast<int> (std::floor (0.01 * sampleRate));
    for (Glide* g : { &damping, &feedback, &dryGain, &wet1, &wet2 })
        g->snap (glide);
    fadeInitialised = false;
    if (clean)
        return;
    clean = true;
    for (int c = 0; c < maxChannels; ++c)
        clearChannel (c);
    lowCutS1 = {};
    lowCutS2 = {};
    cleanCounter = 0;
    for (auto& line : predelayLines)
        std::fill (line.begin(), line.end(), 0.0f);
    for (auto& line : modulationLines)
        std::fill (line.begin(), line.end(), 0.0f);
    active = {};
    predelayWrite = modulationWrite = 0;
    modulationPhase = 0.0f;
    linesEmpty = true;
}

float Reverb::runTank (Tank& tank, float x, float damp, float fb) noexcept
{
    float sum = 0.0f;
    for (auto& comb : tank.combs)
    {
        float& cell = comb.line[static_cast<size_t> (comb.index)];
        const float out = cell;
        comb.store = flushTiny (out * (1.0f - damp) + comb.store * damp);
        cell = flushTiny (x + comb.store * fb);
        if (++comb.index == static_cast<int> (comb.line.size()))
            comb.index = 0;
        sum += out;
    }
    for (auto& allPass : tank.allPasses)
    {
        float& cell = allPass.line[static_cast<size_t> (allPass.index)];
        const float b = cell;
        cell = flushTiny (sum + 0.5f * b);
        sum = b - sum;
        if (++allPass.index == static_cast<int> (allPass.line.size()))
            allPass.index = 0;
    }
    return sum;
}

void Reverb::cleanLowCut() noexcept
{
    for (int c = 0; c < maxChannels; ++c)
    {
        float& a = lowCutS1[static_cast<size_t> (c)];
        float& b = lowCutS2[static_cast<size_t> (c)];
        if (! std::isfinite (a) || ! std::isfinite (b))
        {
            a = b = 0.0f;
            continue;
        }
        a = flushTiny (a);
        b = flushTiny (b);
    }
}

void Reverb::advanceIdle (int n, bool enabled) noexcept
{
    for (Glide* g : { &damping, &feedback, &dryGain, &wet1, &wet2 })
        for (int i = 0; i < n && g->countdown > 0; ++i)
            g->next();

    const int target = enabled ? fadeLength : 0;
    if (! fadeInitialised)
    {
        fadePosition = target;
        fadeInitialised = true;
    }
    const int distance = std::min (std::abs (target - fadePosition), n);
    fadePosition += target > fadePosition ? distance : -distance;

    if (voicing == modulatedType)
    {
        const double advanced = modulationPhase + n * 0.45 / sampleRate;
        modulationPhase = static_cast<float> (advanced - std::floor (advanced));
        modulationWrite = static_cast<int> ((modulationWrite + static_cast<long long> (n)) % static_cast<long long> (modulationLines[0].size()));
    }
    predelayWrite = static_cast<int> ((predelayWrite + static_cast<long long> (n)) % static_cast<long long> (predelayLines[0].size()));
    cleanCounter = (cleanCounter + n % 64) % 64;
    wetCount = 0;
}

void Reverb::process (float* const* channels, int numChannels, int numSamples, bool enabled) noexcept
{
    if (! prepared || numChannels < 0 || numSamples < 0 || numChannels > channelCount || numSamples == 0
        || (channels == nullptr && numChannels > 0))
        return;

    for (int c = numChannels; c < channelCount; ++c)
    {
        if (! active[static_cast<size_t> (c)])
            continue;
        clearChannel (c);
        lowCutS1[static_cast<size_t> (c)] = lowCutS2[static_cast<size_t> (c)] = 0.0f;
        std::fill (predelayLines[static_cast<size_t> (c)].begin(), predelayLines[static_cast<size_t> (c)].end(), 0.0f);
        std::fill (modulationLines[static_cast<size_t> (c)].begin(), modulationLines[static_cast<size_t> (c)].end(), 0.0f);
        active[static_cast<size_t> (c)] = false;
    }

    if (numChannels == 0)
    {
        advanceIdle (numSamples, enabled);
        return;
    }

    for (int offset = 0; offset < numSamples; offset += maxBlock)
        processChunk (channels, numChannels, offset, std::min (maxBlock, numSamples - offset), enabled);
}

bool Reverb::linesHoldNothing() const noexcept
{
    auto empty = [] (const std::vector<float>& line) {
        float largest = 0.0f;
        for (const float x : line)
            largest = std::max (largest, std::fabs (x));
        return largest == 0.0f;
    };
    for (const auto& tank : tanks)
    {
        for (const auto& comb : tank.combs)
            if (comb.store != 0.0f || ! empty (comb.line))
                return false;
        for (const auto& allPass : tank.allPasses)
            if (! empty (allPass.line))
                return false;
    }
    for (int c = 0; c < maxChannels; ++c)
        if (! empty (predelayLines[static_cast<size_t> (c)]) || ! empty (modulationLines[static_cast<size_t> (c)]))
            return false;
    return true;
}

bool Reverb::passesSilence (const float* const* channels, int numChannels, int offset, int n) noexcept
{
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < n; ++i)
            if (channels[c][offset + i] != 0.0f)
            {
                linesEmpty = false;
                silentSamples = 0;
                return false;
            }
    for (int c = 0; c < maxChannels; ++c)
        if (lowCutS1[static_cast<size_t> (c)] != 0.0f || lowCutS2[static_cast<size_t> (c)] != 0.0f)
            return false;

    // Silence in: look whether the tail has died away to nothing, now and then (the look
    // costs about as much as a few hundred samples of the tank).
    if (! linesEmpty)
    {
        silentSamples += n;
        if (silentSamples < emptyCheckInterval)
            return false;
        silentSamples = 0;
        linesEmpty = linesHoldNothing();
    }
    return linesEmpty;
}

// Silence into a tank, modulation and pre-delay that hold only zeros (which stay so while
// silence comes in): every write, read and wet sample would be 0, so only what moves with time moves (the same steps as the
// per-sample loops; where the lines stand does not matter while they hold nothing).
void Reverb::advanceSilently (int numChannels, int n, int fadeTarget) noexcept
{
    for (int c = 0; c < numChannels; ++c)
        active[static_cast<size_t> (c)] = true;
    const int distance = std::min (std::abs (fadeTarget - fadePosition), n);
    fadePosition += fadeTarget > fadePosition ? distance : -distance;
    for (Glide* g : { &damping, &feedback, &dryGain, &wet1, &wet2 })
        for (int i = 0; i < n && g->countdown > 0; ++i)
            g->next();
    if (voicing == modulatedType)
    {
        for (int i = 0; i < n; ++i)
        {
            double phase = modulationPhase + 0.45 / sampleRate;
            phase -= std::floor (phase);
            modulationPhase = static_cast<float> (phase);
        }
        modulationWrite = static_cast<int> ((modulationWrite + static_cast<long long> (n)) % static_cast<long long> (modulationLines[0].size()));
    }
    predelayWrite = static_cast<int> ((predelayWrite + static_cast<long long> (n)) % static_cast<long long> (predelayLines[0].size()));
    cleanCounter = static_cast<int> ((cleanCounter + static_cast<long long> (n)) % 64);
    for (int c = 0; c < numChannels; ++c)
        std::fill (wetBuffers[static_cast<size_t> (c)].begin(), wetBuffers[static_cast<size_t> (c)].begin() + n, 0.0f);
    wetCount = n;
}

void Reverb::processChunk (float* const* channels, int numChannels, int offset, int n, bool enabled) noexcept
{
    clean = false;
    const int fadeTarget = enabled ? fadeLength : 0;
    if (! fadeInitialised)
    {
        fadePosition = fadeTarget;
        fadeInitialised = true;
    }
    if (passesSilence (channels, numChannels, offset, n))
    {
        advanceSilently (numChannels, n, fadeTarget);
        return;
    }

    // Tank input: the samples through the switching fade.
    for (int c = 0; c < numChannels; ++c)
        active[static_cast<size_t> (c)] = true;
    for (int i = 0; i < n; ++i)
    {
        float gain;
        if (fadePosition != fadeTarget)
        {
            fadePosition += fadePosition < fadeTarget ? 1 : -1;
            gain = fadePosition >= fadeLength ? 1.0f : static_cast<float> (fadePosition) * fadeReciprocal;
        }
        else
        {
            gain = enabled ? 1.0f : 0.0f;
        }
        for (int c = 0; c < numChannels; ++c)
        {
            const float x = channels[c][offset + i];
            workBuffers[static_cast<size_t> (c)][static_cast<size_t> (i)] = (std::isfinite (x) ? x : 0.0f) * gain;
        }
    }

    // Tank, in place in the work buffers.
    float* left = workBuffers[0].data();
    float* right = workBuffers[1].data();
    for (int i = 0; i < n; ++i)
    {
        const float damp = damping.next();
        const float fb = feedback.next();
        const float dry = dryGain.next();
        const float w1 = wet1.next();
        const float w2 = wet2.next();
        if (numChannels == 1)
        {
            const float in = left[i];
            const float sum = runTank (tanks[0], in * inputGain, damp, fb);
            left[i] = dry * in + w1 * sum;
        }
        else
        {
            const float inL = left[i], inR = right[i];
            const float x = (inL + inR) * inputGain;
            const float tankL = runTank (tanks[0], x, damp, fb);
            const float tankR = runTank (tanks[1], x, damp, fb);
            left[i] = dry * inL + (w1 * tankL + w2 * tankR);
            right[i] = dry * inR + (w1 * tankR + w2 * tankL);
        }
    }

    // "Modulated": a 12 +- 3 ms delay swinging at 0.45 Hz, the second channel a quarter ahead.
    if (voicing == modulatedType)
    {
        const int length = static_cast<int> (modulationLines[0].size());
        for (int i = 0; i < n; ++i)
        {
            double phase = modulationPhase + 0.45 / sampleRate;
            phase -= std::floor (phase);
            modulationPhase = static_cast<float> (phase);
            for (int c = 0; c < numChannels; ++c)
            {
                auto& line = modulationLines[static_cast<size_t> (c)];
                float& sample = workBuffers[static_cast<size_t> (c)][static_cast<size_t> (i)];
                line[static_cast<size_t> (modulationWrite)] = sample;
                const double swing = 0.003 * sampleRate * cmath::sin (2.0 * pi * (phase + 0.25 * c)) + 0.012 * sampleRate;
                double p = modulationWrite - swing;
                while (p < 0.0)
                    p += length;
                const int a = static_cast<int> (p) % length;
                const int b = a + 1 == length ? 0 : a + 1;
                const float f = static_cast<float> (p - std::floor (p));
                sample = line[static_cast<size_t> (a)] * (1.0f - f) + line[static_cast<size_t> (b)] * f;
            }
            modulationWrite = modulationWrite + 1 == length ? 0 : modulationWrite + 1;
        }
    }

    // Pre-delay and low cut into the wet buffers.
    const int lineLength = static_cast<int> (predelayLines[0].size());
    const int delay = static_cast<int> (predelay * 0.001 * sampleRate);
    bool finite = true;
    for (int i = 0; i < n; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto& line = predelayLines[static_cast<size_t> (c)];
            line[static_cast<size_t> (predelayWrite)] = workBuffers[static_cast<size_t> (c)][static_cast<size_t> (i)];
            const double x = line[static_cast<size_t> ((predelayWrite + lineLength - delay) % lineLength)];
            float& s1 = lowCutS1[static_cast<size_t> (c)];
            float& s2 = lowCutS2[static_cast<size_t> (c)];
            const double bp = lowCutA1 * s1 + lowCutA2 * (x - s2);
            const double lp = s2 + lowCutA2 * s1 + lowCutA3 * (x - s2);
            s1 = static_cast<float> (2.0 * bp - s1);
            s2 = static_cast<float> (2.0 * lp - s2);
            const float y = static_cast<float> ((lowCutM0 * x + lowCutM1 * bp + lowCutM2 * lp) * mixLevel);
            wetBuffers[static_cast<size_t> (c)][static_cast<size_t> (i)] = y;
            finite = finite && std::isfinite (y);
        }
        if (++cleanCounter == 64)
        {
            cleanCounter = 0;
            cleanLowCut();
        }
        predelayWrite = predelayWrite + 1 == lineLength ? 0 : predelayWrite + 1;
    }
    cleanLowCut();
    wetCount = n;

    if (! finite)
    {
        // Something went wrong inside: drop this chunk's tail and start clean.
        resetTail();
        for (auto& buffer : wetBuffers)
            std::fill (buffer.begin(), buffer.begin() + n, 0.0f);
        return;
    }
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < n; ++i)
            channels[c][offset + i] += wetBuffers[static_cast<size_t> (c)][static_cast<size_t> (i)];
}

void Reverb::processMixed (float* const* channels, int numChannels, int numSamples, MixedWetPath& path,
                           StationMix& fade, bool present, bool on) noexcept
{
    path.run ([this] (float* const* ch, int count, int n, bool enabled) { process (ch, count, n, enabled); },
              [this] { resetTail(); },
              prepared, channels, numChannels, numSamples, fade, present, on);
}
} // namespace tonewell::dsp
