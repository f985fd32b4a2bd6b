/*
 * Adds a modulated, high-passed and delayed copy of each channel to its input, in place. process
 * walks the block in pieces that end on a 64-sample grid; for each sample it moves the mix ramp,
 * smoothers and oscillator once, then takes each channel through the filter, its delay line and an
 * interpolated read. applySettings only sets targets, which process approaches and reset jumps to.
 * Nothing is processed until prepare has completed. Write position, oscillator and smoothers are
 * shared by both channels.
 */
#include "chain/Chorus.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double largestWet = 3.4028234663852886e38;
} // namespace

double Chorus::Smoother::towards (double value, double goal, double c, double snapBelow) noexcept
{
    // Closes a fixed fraction of the distance per call and lands exactly on the goal once close,
    // so the approach ends instead of creeping on.
    const double next = goal + (value - goal) * c;
    return std::fabs (next - goal) < snapBelow ? goal : next;
}

bool Chorus::Smoother::stepOne() noexcept
{
    const double before = current;
    current = towards (current, target, coefficient, snap);
    // False once settled, which lets process leave the filter coefficients alone.
    return current != before;
}

void Chorus::Smoother::stepTwo() noexcept
{
    // The stage moves first and the output chases its new value, so a jump in the target starts as
    // a gentle slope.
    stage = towards (stage, target, coefficient, snap);
    current = towards (current, stage, coefficient, snap);
}

void Chorus::refreshTargets() noexcept
{
    depthSamples.target = current.depth * sampleRate / 1000.0;
    baseSamples.target = current.baseDelay * sampleRate / 1000.0;
    rateHz.target = current.rate;
    crossoverHz.target = current.crossover;
}

void Chorus::setMixTarget (double target) noexcept
{
    // The same target again must not restart a ramp that is under way.
    if (target == mixTarget)
        return;
    mixTarget = target;
    mixCountdown = mixLength;
    // A new target in mid-ramp starts from the mix reached so far and takes the full length: 0 to
    // 0.5 over 960 samples is about 0.00052 each.
    mixStep = (mixTarget - mixCurrent) / mixLength;
}

void Chorus::applySettings (const Settings& s) noexcept
{
    // A non-finite field leaves the setting it would replace as it was.
    if (std::isfinite (s.depth))
        current.depth = std::clamp (s.depth, 0.0f, 10.0f);
    if (std::isfinite (s.mix))
    {
        current.mix = std::clamp (s.mix, 0.0f, 1.0f);
        setMixTarget (current.mix);
    }
    if (std::isfinite (s.rate))
        current.rate = std::clamp (s.rate, 0.05f, 10.0f);
    if (std::isfinite (s.crossover))
        current.crossover = std::clamp (s.crossover, 100.0f, 1000.0f);
    current.baseDelay = 8.0f;
    refreshTargets();
}

void Chorus::designCrossover (double hz) noexcept
{
    // Prewarped cutoff for the bilinear transform; staying below half the sample rate keeps the
    // tangent finite and positive.
    const double g = cmath::tan (pi * std::min (std::max (hz, 1.0), 0.49 * sampleRate) / sampleRate);
    a1 = 1.0 / (1.0 + g * (g + 1.414213562373095));
    a2 = g * a1;
    a3 = g * a2;
}

void Chorus::prepare (double rate, int block, int numChannels)
{
    prepared = false;
    sampleRate = rate > 0.0 ? rate : 48000.0;
    maxBlock = block;
    channels = numChannels >= 2 ? 2 : 1;

    // 35 ms plus room for the interpolation, rounded up to a power of two so that mask can wrap
    // indices: 1688 samples at 48 kHz become 2048.
    const int needed = std::max (64, static_cast<int> (std::ceil (35.0 * sampleRate / 1000.0)) + 8);
    length = 64;
    while (length < needed)
        length *= 2;
    mask = length - 1;
    // The oldest point read lies two samples beyond the whole delay, so this limit keeps it inside
    // the ring.
    maxDelay = length - 4.0;
    lines[0].assign (static_cast<size_t> (length), 0.0f);
    lines[1].assign (channels == 2 ? static_cast<size_t> (length) : 0u, 0.0f);
    s1 = {};
    s2 = {};
    statePairs = std::min (16, std::max (1, 2 * channels));

    depthSamples = Smoother { 0.0, 0.0, 0.0, cmath::onePoleCoefficient (0.075, sampleRate), 1e-9 };
    baseSamples = Smoother { 0.0, 0.0, 0.0, cmath::onePoleCoefficient (0.08, sampleRate), 1e-9 };
    rateHz = Smoother { 0.0, 0.0, 0.0, cmath::onePoleCoefficient (0.05, sampleRate), 1e-12 };
    crossoverHz = Smoother { 0.0, 0.0, 0.0, cmath::onePoleCoefficient (0.03, sampleRate), 0.001 };
    margin = knee = sampleRate / 1000.0;

    mixLength = std::max (1, static_cast<int> (0.02 * sampleRate + 0.5));
    fadeLength = std::max (1, static_cast<int> (0.01 * sampleRate + 0.5));
    fadeReciprocal = 1.0f / static_cast<float> (fadeLength);

    mixTarget = -1.0; // so the current mix target is applied again
    setMixTarget (current.mix);
    refreshTargets();
    linesMayHoldData = true;
    reset();
    prepared = true;
}

void Chorus::reset() noexcept
{
    if (linesMayHoldData)
    {
        for (auto& line : lines)
            std::fill (line.begin(), line.end(), 0.0f);
        linesMayHoldData = false;
    }
    s1 = {};
    s2 = {};
    gridPos = 0;
    fadeCounter = {};
    active = {};
    writeIndex = 0;
    oscillatorPhase = 0.0;

    // A restart takes the mix at its target without a ramp; the input fade in process softens the
    // start instead.
    mixCurrent = mixTarget;
    mixCountdown = 0;
    depthSamples.settle();
    baseSamples.settle();
    rateHz.current = rateHz.target;
    crossoverHz.current = crossoverHz.target;
    designCrossover (crossoverHz.current);
    idle = ! (mixTarget > 0.0);
}

void Chorus::cleanStates (bool tinyToo) noexcept
{
    for (int k = 0; k < statePairs; ++k)
    {
        float& a = s1[static_cast<size_t> (k)];
        float& b = s2[static_cast<size_t> (k)];
        // Each state is computed from both of the pair, so one bad value clears the two together.
        if (! std::isfinite (a) || ! std::isfinite (b))
        {
            a = b = 0.0f;
        }
        else if (tinyToo)
        {
            if (std::fabs (a) < 1e-15f)
                a = 0.0f;
            if (std::fabs (b) < 1e-15f)
                b = 0.0f;
        }
    }
}

// Two state-variable high-pass stages: 24 dB per octave above the crossover.
float Chorus::highPass (int channel, float x) noexcept
{
    float y = x;
    for (int stage = 0; stage < 2; ++stage)
    {
        // The first stage's states come first, then the second stage's: with two channels, channel
        // 1 uses pairs 1 and 3.
        const auto k = static_cast<size_t> (stage == 0 ? channel : channels + channel);
        const double in = y;
        const double bp = a1 * s1[k] + a2 * (in - s2[k]);
        const double lp = s2[k] + a2 * s1[k] + a3 * (in - s2[k]);
        s1[k] = static_cast<float> (2.0 * bp - s1[k]);
        s2[k] = static_cast<float> (2.0 * lp - s2[k]);
        // Input minus the damped band-pass and the low-pass leaves the high-pass.
        y = static_cast<float> (m0 * in + m1 * bp + m2 * lp);
    }
    return y;
}

double Chorus::readLine (const std::vector<float>& line, double delay) const noexcept
{
    const double whole = std::floor (delay);
    const double t = delay - whole;
    const int i = writeIndex - static_cast<int> (whole);
    const double y0 = line[static_cast<size_t> (i & mask)];
    const double yPrev = line[static_cast<size_t> ((i + 1) & mask)];
    const double y1 = line[static_cast<size_t> ((i - 1) & mask)];
    const double y2 = line[static_cast<size_t> ((i - 2) & mask)];
    const double c1 = 0.5 * (y1 - yPrev);
    const double c2 = yPrev - 2.5 * y0 + 2.0 * y1 - 0.5 * y2;
    const double c3 = 0.5 * (y2 - yPrev) + 1.5 * (y0 - y1);
    // Cubic through the four points: t = 0 gives y0 and t = 1 gives y1, so a sweep crosses whole
    // samples without a step. A delay of 384.25 reads 384 back with t = 0.25.
    return ((c3 * t + c2) * t + c1) * t + y0;
}

bool Chorus::process (float* const* channelData, int numChannels, int numSamples) noexcept
{
    if (! prepared || numChannels < 0 || numSamples < 0 || numChannels > channels
        || (channelData == nullptr && numChannels > 0))
        return false;
    if (numSamples == 0)
        return true;

    if (idle)
    {
        if (! (mixTarget > 0.0))
        {
            gridPos = (gridPos + numSamples % grid) % grid;
            return true;
        }
        reset();
    }

    for (int c = numChannels; c < channels; ++c)
    {
        // Cleared once when a channel drops out, so that it returns with an empty line and a fresh
        // fade.
        if (! active[static_cast<size_t> (c)])
            continue;
        std::fill (lines[static_cast<size_t> (c)].begin(), lines[static_cast<size_t> (c)].end(), 0.0f);
        s1[static_cast<size_t> (c)] = s2[static_cast<size_t> (c)] = 0.0f;
        s1[static_cast<size_t> (channels + c)] = s2[static_cast<size_t> (channels + c)] = 0.0f;
        fadeCounter[static_cast<size_t> (c)] = 0;
        active[static_cast<size_t> (c)] = false;
    }
    for (int c = 0; c < numChannels; ++c)
        active[static_cast<size_t> (c)] = true;
    if (numChannels > 0)
        linesMayHoldData = true;

    int done = 0;
    while (done < numSamples)
    {
        // From grid position 50, 100 samples split into 14, 64 and 22, leaving position 22.
        const int chunk = std::min (numSamples - done, grid - gridPos);
        for (int j = 0; j < chunk; ++j)
        {
            const int i = done + j;
            if (mixCountdown > 0)
            {
                --mixCountdown;
                // The last step takes the target itself, so rounding in the summed steps cannot
                // leave the mix slightly off.
                mixCurrent = mixCountdown == 0 ? mixTarget : mixCurrent + mixStep;
            }
            depthSamples.stepTwo();
            rateHz.stepOne();
            baseSamples.stepTwo();
            if (crossoverHz.stepOne() && numChannels > 0)
                designCrossover (crossoverHz.current);

            oscillatorPhase += rateHz.current / sampleRate;
            if (oscillatorPhase >= 1.0)
                oscillatorPhase -= 1.0;

            if (mixCountdown == 0 && ! (mixTarget > 0.0))
            {
                // Ramped out: the rest of the block passes untouched.
                gridPos = (gridPos + (numSamples - done) % grid) % grid;
                cleanStates (false);
                idle = true;
                return true;
            }

            if (numChannels > 0)
            {
                const double a = depthSamples.current;
                const double b = baseSamples.current - margin;
                // Soft minimum of the wanted depth and the base delay less 1 ms, rounded over 1 ms
                // either side. At 48 kHz the limit is 336 samples: 3 ms (144) passes unchanged, 7
                // ms (336) becomes 324 and 10 ms (480) becomes 336, leaving a shortest delay of
                // 48.
                const double h = std::max (0.0, knee - std::fabs (a - b)) / knee;
                const double depth = std::min (a, b) - h * h * knee / 4.0;
                const float mixNow = static_cast<float> (mixCurrent);

                for (int c = 0; c < numChannels; ++c)
                {
                    const float input = channelData[c][i];
                    float x = std::isfinite (input) ? input : 0.0f;
                    int& fade = fadeCounter[static_cast<size_t> (c)];
                    // Fades in what enters the filter after a start or a channel's return; the
                    // direct signal is not faded.
                    if (fade < fadeLength)
                    {
                        ++fade;
                        if (fade < fadeLength)
                            x *= static_cast<float> (fade) * fadeReciprocal;
                    }

                    float z = highPass (c, x);
                    if (! std::isfinite (z))
                        z = 0.0f;
                    auto& line = lines[static_cast<size_t> (c)];
                    line[static_cast<size_t> (writeIndex)] = std::fabs (z) < 1e-15f ? 0.0f : z;

                    if (mixNow > 0.0f)
                    {
                        const double lfo = c == 0 ? cmath::sin (2.0 * pi * oscillatorPhase)
                                                  : cmath::sin (2.0 * pi * oscillatorPhase + 0.5 * pi);
                        // Two samples at least keeps the newest interpolation point behind the
                        // sample just written.
                        const double delay = std::clamp (lfo * depth + baseSamples.current, 2.0, maxDelay);
                        const double wet = std::clamp (readLine (line, delay), -largestWet, largestWet);
                        channelData[c][i] = static_cast<float> (wet * mixNow + input);
                    }
                }
            }
            writeIndex = (writeIndex + 1) & mask;
        }

        done += chunk;
        if (gridPos + chunk == grid)
        {
            gridPos = 0;
            // Filter states decaying in silence are cut to 0 here instead of lingering at ever
            // smaller values.
            cleanStates (true);
        }
        else
        {
            gridPos += chunk;
        }
    }

    cleanStates (false);
    if (mixCountdown == 0 && ! (mixTarget > 0.0))
        idle = true;
    return true;
}
} // namespace tonewell::dsp
