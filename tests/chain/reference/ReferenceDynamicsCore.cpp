#include "ReferenceDynamicsCore.h"

#include <algorithm>
#include <cmath>

namespace tonewell::test
{
void ReferenceDynamicsCore::prepare (double rate, int channels, int lookaheadCapacity, int makeupRampLength)
{
    sampleRate = rate > 0.0 && std::isfinite (rate) ? rate : 48000.0;
    detector.setSampleRate (sampleRate);

    lines.assign (static_cast<size_t> (std::max (1, channels)), LookaheadLine {});
    maxLookahead = lookaheadCapacity;
    for (auto& line : lines)
    {
        line.capacity = std::max (0, lookaheadCapacity);
        line.buffer.assign (static_cast<size_t> (line.capacity), 0.0f);
    }

    lookahead = -1; // forces the first settings to clear the lines
    detector.reset();
    rampLength = std::max (0, makeupRampLength);
    rampRemaining = 0;
    instant = true;
    setParameters (current);
    instant = false;
    prepared = true;
}

void ReferenceDynamicsCore::setParameters (const Settings& s) noexcept
{
    current = s;
    detector.setParameters (s);

    int samples = 0;
    if (std::isfinite (s.lookaheadMs) && s.lookaheadMs >= 0.0)
        samples = static_cast<int> (std::lround (std::min (250.0, s.lookaheadMs) * 0.001 * sampleRate));
    samples = std::clamp (samples, 0, std::max (0, maxLookahead));
    if (samples != lookahead)
    {
        for (auto& line : lines)
        {
            std::fill (line.buffer.begin(), line.buffer.end(), 0.0f);
            line.writePosition = 0;
        }
    }
    lookahead = samples;
    for (auto& line : lines)
        line.delay = maxLookahead < 0 ? 0 : std::min (samples, line.capacity);

    makeupTarget = std::isfinite (s.makeupDb) ? s.makeupDb : 0.0;
    if (s.autoMakeup)
        makeupTarget += -0.5 * detector.computer().gainDb (0.0);

    if (instant || rampLength == 0)
    {
        makeupCurrent = makeupTarget;
        rampRemaining = 0;
    }
    else if (makeupTarget != lastTarget)
    {
        makeupCurrent = std::clamp (makeupCurrent, -1e6, 1e6);
        rampRemaining = rampLength;
        makeupStep = (std::clamp (makeupTarget, -1e6, 1e6) - makeupCurrent) / rampLength;
    }
    lastTarget = makeupTarget;
}

float ReferenceDynamicsCore::delayed (LookaheadLine& line, float x) noexcept
{
    if (line.delay <= 0)
        return x;
    const int size = line.capacity;
    line.buffer[static_cast<size_t> (line.writePosition)] = x;
    int readPosition = line.writePosition - line.delay;
    if (readPosition < 0)
        readPosition += size;
    const float out = line.buffer[static_cast<size_t> (readPosition)];
    line.writePosition = line.writePosition + 1 == size ? 0 : line.writePosition + 1;
    return out;
}

void ReferenceDynamicsCore::process (const float* input, float* audio, float* gainTrace, int n, int channel) noexcept
{
    if (! prepared || n <= 0 || input == nullptr || audio == nullptr)
        return;
    auto& line = lines[static_cast<size_t> (std::clamp (channel, 0, static_cast<int> (lines.size()) - 1))];

    for (int i = 0; i < n; ++i)
    {
        const float smoothed = detector.process (input[i]);

        if (rampRemaining > 0)
        {
            --rampRemaining;
            makeupCurrent = rampRemaining == 0 ? makeupTarget : makeupCurrent + makeupStep;
        }

        const double exponent = static_cast<double> (smoothed) + makeupCurrent;
        double linear;
        if (exponent > 400.0)
            linear = std::pow (10.0, 20.0);
        else if (exponent < -400.0)
            linear = 1e-20;
        else
            linear = std::pow (10.0, exponent / 20.0);

        audio[i] = static_cast<float> (linear * delayed (line, audio[i]));
        if (gainTrace != nullptr)
            gainTrace[i] = smoothed;
    }
    detector.flush();
}

void ReferenceDynamicsCore::reset() noexcept
{
    detector.reset();
    for (auto& line : lines)
    {
        std::fill (line.buffer.begin(), line.buffer.end(), 0.0f);
        line.writePosition = 0;
    }
    makeupCurrent = makeupTarget;
    rampRemaining = 0;
    lastTarget = makeupTarget;
}
} // namespace tonewell::test
