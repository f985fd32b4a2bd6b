/*
 * Adds a reverb to the signal: the input passes a switching fade, two parallel-comb and series
 * all-pass tanks, an optional swinging delay, then a pre-delay and a low cut, and the result is
 * added to the dry channels. Setters change targets that glide inside the tank; prepare must
 * succeed before process does anything. Work is cut twice, into chunks that fit the buffers and
 * into spans no longer than the shortest tank line, so a span can be read before it is written.
 * Silence into empty lines takes a shortcut that moves only the clocks and fades.
 */
#include "chain/Reverb.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <xmmintrin.h>
#include <emmintrin.h>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
// Line lengths in samples at 44.1 kHz, scaled to the real rate in prepare. The second channel's
// lines are longer by stereoSpread, so the two tanks answer the same input differently.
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
    // Compares relative to the larger value, at about one float rounding step. A NaN difference
    // fails both tests and so counts as no change.
    return d > FLT_MIN && d > 1.1920929e-07f * std::max (std::fabs (a), std::fabs (b));
}

float flushTiny (float x) noexcept
{
    // Decaying loops would otherwise linger in very small numbers, which are slow to compute.
    // Reaching exact zero is also what lets linesHoldNothing succeed. A NaN passes through.
    return std::fabs (x) < 1e-15f ? 0.0f : x;
}
} // namespace

void Reverb::Glide::set (float value, int glideLength) noexcept
{
    // Setting the same target again must not restart a glide that is under way.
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
    // A new target in mid-glide starts from the value reached so far, so the gain bends but does
    // not jump. From 0 to 1 over 441 samples, each step is 1 / 441.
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
        // The last step takes the target itself, which removes the rounding error gathered by the
        // additions.
        current = countdown == 0 ? target : current + step;
    }
    return current;
}

void Reverb::Glide::fill (float* out, int m) noexcept
{
    int i = 0;
    // Gives the same values as m calls of next(), but once the glide has ended the rest is a plain
    // fill.
    for (; i < m && countdown > 0; ++i)
        out[i] = next();
    std::fill (out + i, out + m, current);
}

float Reverb::baseRoom (int type) noexcept
{
    return type >= 0 && type < typeCount ? voicings[type].room : 0.35f;
}

Reverb::Voice Reverb::voiceFor (int type, float decay) noexcept
{
    Voice v;
    const bool known = type >= 0 && type < typeCount;
    // Doubling the decay adds 0.25 to the room and halving it takes 0.25 away. Hall at decay 2
    // would be 0.85 + 0.25 = 1.10 and is held at 0.98; Ambience at 0.5 would be -0.10 and is held
    // at 0.05.
    v.roomSize = static_cast<float> (std::clamp (cmath::log2 (decay) * 0.25 + baseRoom (type), 0.05, 0.98));
    v.damping = known ? voicings[type].damping : 0.5f;
    v.width = known ? voicings[type].width : 1.0f;
    v.wet = 1.0f / 3.0f;
    // The tank puts out no dry signal: processChunk adds its output to channels that still hold
    // the dry one.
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
    // A non-finite value is ignored and the last good mix stays. The mix scales the wet signal
    // only; the dry signal keeps its level.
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
        // The predelay is part of the reported tail. The read position itself follows at the start
        // of the next chunk.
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
    // Without a sample rate the cutoff is merely remembered; prepare designs the filter once the
    // rate is set.
    if (sampleRate <= 0.0)
        return;
    // Held between 1 Hz and just under half the sample rate, where the tangent below stays
    // positive and finite.
    const double f = std::min (std::max (static_cast<double> (lowCut), 1.0), 0.49 * sampleRate);
    const double g = cmath::tan (pi * f / sampleRate);
    // About the square root of 2, which gives a second-order filter without a resonant peak.
    const double k = 1.4142271248762552;
    lowCutA1 = 1.0 / (1.0 + g * (g + k));
    lowCutA2 = g * lowCutA1;
    lowCutA3 = g * lowCutA2;
    // The output is x - k * bp - lp: taking the band-pass and low-pass parts away from the input
    // leaves the high-pass.
    lowCutM0 = 1.0;
    lowCutM1 = -k;
    lowCutM2 = -1.0;
}

void Reverb::updateDecay() noexcept
{
    const double room = std::clamp (0.25 * cmath::log2 (decayAmount) + baseRoom (voicing), 0.05, 0.98);
    const double fb = 0.28 * room + 0.7;
    // Counts the passes through a comb until its feedback has brought the level down to 0.001,
    // plus one, times the longest comb of 1617 + 23 samples. Room at decay 1 has feedback 0.798:
    // about 30.6 + 1 passes of 37.2 ms, or 1.18 s, to which the predelay is added.
    tail.store (static_cast<float> ((cmath::log2 (0.001) / cmath::log2 (fb) + 1.0) * 1640.0 / 44100.0 + predelay / 1000.0),
                std::memory_order_relaxed);
}

void Reverb::setVoice (const Voice& v) noexcept
{
    const int length = feedback.length;
    dryGain.set (2.0f * v.dry, length);
    // With wet at 1 / 3 this is 0.5 * (1 + width) for a channel's own tank and 0.5 * (1 - width)
    // for the other one. Width 1 gives 1 and 0; width 0.45 gives 0.725 and 0.275.
    wet1.set (1.5f * v.wet * (1.0f + v.width), length);
    wet2.set (1.5f * v.wet * (1.0f - v.width), length);
    const bool frozen = v.freeze >= 0.5f;
    inputGain = frozen ? 0.0f : 0.015f;
    damping.set (frozen ? 0.0f : 0.4f * v.damping, length);
    // Rooms from 0.05 to 0.98 give feedback from 0.714 to 0.9744, below 1, so the tail dies away.
    // Freezing sets it to exactly 1 with no damping and no input, so that the tank keeps
    // circulating what it holds.
    feedback.set (frozen ? 1.0f : 0.28f * v.roomSize + 0.7f, length);
}

int Reverb::combLength (int channel, int comb) const noexcept
{
    return static_cast<int> (tanks[static_cast<size_t> (channel)].combs[static_cast<size_t> (comb)].line.size());
}

bool Reverb::prepare (int block, int channels, double rate)
{
    // Written as a negated range so that a NaN rate is refused too. After a refusal, process
    // leaves the audio as it is.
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
    // This may start glides from old values; the snap further down ends them, so playback begins
    // at the targets.
    setVoice (voiceFor (voicing, decayAmount));

    const auto integerRate = static_cast<long long> (rate);
    for (int c = 0; c < maxChannels; ++c)
    {
        auto& tank = tanks[static_cast<size_t> (c)];
        const int spread = c * stereoSpread;
        for (int k = 0; k < 8; ++k)
        {
            // Integer division rounds down: the first comb at 48 kHz is 1116 * 48000 / 44100 =
            // 1214 samples, and 1239 in the second channel. The minimum of 1 keeps a line from
            // being empty.
            const auto length = std::max<long long> (1, (combTunings[k] + spread) * integerRate / 44100);
            tank.combs[static_cast<size_t> (k)].line.assign (static_cast<size_t> (length), 0.0f);
        }
        for (int k = 0; k < 4; ++k)
        {
            const auto length = std::max<long long> (1, (allPassTunings[k] + spread) * integerRate / 44100);
            tank.allPasses[static_cast<size_t> (k)].line.assign (static_cast<size_t> (length), 0.0f);
        }
    }

    // A span may not be longer than the shortest line. Then nothing written during a span is due
    // to be read within it, and the combs can read their whole span before writing.
    tankSpan = spanLimit;
    for (const auto& tank : tanks)
    {
        for (const auto& comb : tank.combs)
            tankSpan = std::min (tankSpan, static_cast<int> (comb.line.size()));
        for (const auto& allPass : tank.allPasses)
            tankSpan = std::min (tankSpan, static_cast<int> (allPass.line.size()));
    }
    // The scratch arrays get their full size here, so processing does not have to allocate.
    for (auto* span : { &spanDamp, &spanOneMinusDamp, &spanFeedback, &spanDry, &spanWet1, &spanWet2, &spanInput,
                        &spanTankOut[0], &spanTankOut[1] })
        span->assign (static_cast<size_t> (spanLimit), 0.0f);
    combReads.assign (static_cast<size_t> (8 * spanLimit), 0.0f);
    combWrites.assign (static_cast<size_t> (8 * spanLimit), 0.0f);

    // Gains and damping glide over 10 ms, 441 samples at 44.1 kHz.
    const int glide = static_cast<int> (std::floor (0.01 * rate));
    for (Glide* g : { &damping, &feedback, &dryGain, &wet1, &wet2 })
        g->snap (glide);
    for (int c = 0; c < maxChannels; ++c)
        clearChannel (c);

    // Room for the longest predelay of 100 ms and a few samples more, so the read position cannot
    // run a full lap into the write position. The modulation line holds 20 ms, beyond the 15 ms
    // its swing reaches.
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
    // The switching fade lasts 5 ms: 240 samples at 48 kHz.
    fadeLength = std::max (1, static_cast<int> (0.005 * rate + 0.5));
    fadeReciprocal = 1.0f / static_cast<float> (fadeLength);
    fadePosition = 0;
    // The first block then takes its on or off state at once instead of fading into it.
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
    // Covers the combs and all-passes only; callers clear the low cut, predelay and modulation
    // lines themselves.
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
    // Done even when the lines are clean, because setters may have started glides since the last
    // reset.
    for (Glide* g : { &damping, &feedback, &dryGain, &wet1, &wet2 })
        g->snap (glide);
    fadeInitialised = false;
    // Nothing has been processed since the last clearing, so the long fills can be skipped.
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

namespace
{
// Copies `m` samples of a ring from `index` on, wrapping once at most (m <= its length).
void readRing (const std::vector<float>& line, int index, float* destination, int m) noexcept
{
    // With a line of 1116, index 1000 and m = 225, 116 samples come from the end of the line and
    // 109 from its start.
    const int first = std::min (m, static_cast<int> (line.size()) - index);
    std::copy (line.data() + index, line.data() + index + first, destination);
    std::copy (line.data(), line.data() + (m - first), destination + first);
}

void writeRing (std::vector<float>& line, int index, const float* source, int m) noexcept
{
    const int first = std::min (m, static_cast<int> (line.size()) - index);
    std::copy (source, source + first, line.data() + index);
    std::copy (source + first, source + m, line.data());
}

int advanceRing (int index, int m, size_t length) noexcept
{
    index += m;
    // A single subtraction is enough because m is at most the length.
    return index >= static_cast<int> (length) ? index - static_cast<int> (length) : index;
}

// flushTiny on four lanes: |x| < 1e-15 gives +0, anything else (NaN too) passes.
__m128 flushTinyLanes (__m128 x) noexcept
{
    // Masking off the sign bit gives |x|. The comparison then marks the tiny lanes, and the
    // and-not clears exactly those.
    const __m128 magnitude = _mm_and_ps (x, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
    return _mm_andnot_ps (_mm_cmplt_ps (magnitude, _mm_set1_ps (1e-15f)), x);
}
} // namespace

// The eight combs of a tank over a span, four combs to a register: each lane runs its
// comb's damped store with the scalar loop's operations in its order. Lines are read and
// written through combReads and combWrites (one row of spanLimit per comb).
void Reverb::runCombs (Tank& tank, const float* x, int m) noexcept
{
    // Reading everything first relies on m being at most tankSpan. The rows stay intact
    // afterwards, since runTankSpan sums them as the combs' outputs.
    for (int k = 0; k < 8; ++k)
    {
        const auto& comb = tank.combs[static_cast<size_t> (k)];
        readRing (comb.line, comb.index, combReads.data() + k * spanLimit, m);
    }

    for (int group = 0; group < 2; ++group)
    {
        const float* r0 = combReads.data() + (4 * group) * spanLimit;
        float* w0 = combWrites.data() + (4 * group) * spanLimit;
        auto& c = tank.combs;
        const size_t g = static_cast<size_t> (4 * group);
        __m128 store = _mm_setr_ps (c[g].store, c[g + 1].store, c[g + 2].store, c[g + 3].store);
        auto step = [&] (__m128 out, int i) {
            // A one-pole low-pass inside the feedback loop: the more damping, the more of the old
            // store is kept and the sooner high frequencies die away. The line then receives the
            // input plus the store times the feedback.
            const __m128 damped = _mm_add_ps (_mm_mul_ps (out, _mm_set1_ps (spanOneMinusDamp[static_cast<size_t> (i)])),
                                              _mm_mul_ps (store, _mm_set1_ps (spanDamp[static_cast<size_t> (i)])));
            store = flushTinyLanes (damped);
            return flushTinyLanes (_mm_add_ps (_mm_set1_ps (x[i]), _mm_mul_ps (store, _mm_set1_ps (spanFeedback[static_cast<size_t> (i)]))));
        };
        int i = 0;
        for (; i + 4 <= m; i += 4)
        {
            __m128 a0 = _mm_loadu_ps (r0 + i), a1 = _mm_loadu_ps (r0 + spanLimit + i);
            __m128 a2 = _mm_loadu_ps (r0 + 2 * spanLimit + i), a3 = _mm_loadu_ps (r0 + 3 * spanLimit + i);
            // Loaded as four consecutive samples per comb, the values are turned into one register
            // per sample holding four combs. The recursion runs from sample to sample, so only
            // different combs can share a register.
            _MM_TRANSPOSE4_PS (a0, a1, a2, a3);
            // The order counts: each step uses the store that the previous one left behind.
            __m128 b0 = step (a0, i), b1 = step (a1, i + 1), b2 = step (a2, i + 2), b3 = step (a3, i + 3);
            _MM_TRANSPOSE4_PS (b0, b1, b2, b3);
            _mm_storeu_ps (w0 + i, b0);
            _mm_storeu_ps (w0 + spanLimit + i, b1);
            _mm_storeu_ps (w0 + 2 * spanLimit + i, b2);
            _mm_storeu_ps (w0 + 3 * spanLimit + i, b3);
        }
        // The last one to three samples of a span go through the same step, one at a time.
        for (; i < m; ++i)
        {
            alignas (16) float cells[4];
            _mm_store_ps (cells, step (_mm_setr_ps (r0[i], r0[spanLimit + i], r0[2 * spanLimit + i], r0[3 * spanLimit + i]), i));
            for (int k = 0; k < 4; ++k)
                w0[k * spanLimit + i] = cells[k];
        }
        // The stores go back to the combs so that the next span carries on from them.
        alignas (16) float stores[4];
        _mm_store_ps (stores, store);
        for (size_t k = 0; k < 4; ++k)
            c[g + k].store = stores[k];
    }

    for (int k = 0; k < 8; ++k)
    {
        auto& comb = tank.combs[static_cast<size_t> (k)];
        writeRing (comb.line, comb.index, combWrites.data() + k * spanLimit, m);
        comb.index = advanceRing (comb.index, m, comb.line.size());
    }
}

// One tank over a span of m <= tankSpan samples: the combs' outputs summed in comb order,
// then the four all-passes in series, each over the whole span.
void Reverb::runTankSpan (Tank& tank, const float* x, float* out, int m) noexcept
{
    runCombs (tank, x, m);
    for (int i = 0; i < m; ++i)
        out[i] = 0.0f + combReads[static_cast<size_t> (i)];
    for (int k = 1; k < 8; ++k)
    {
        const float* reads = combReads.data() + k * spanLimit;
        for (int i = 0; i < m; ++i)
            out[i] += reads[i];
    }

    for (auto& allPass : tank.allPasses)
    {
        const int length = static_cast<int> (allPass.line.size());
        for (int done = 0; done < m;)
        {
            // A segment stops where the ring wraps, so the loops below run over contiguous memory.
            // As m is at most the length, there are two segments at most.
            const int segment = std::min (m - done, length - allPass.index);
            float* line = allPass.line.data() + allPass.index;
            float* sum = out + done;
            int i = 0;
            for (; i + 4 <= segment; i += 4)
            {
                const __m128 b = _mm_loadu_ps (line + i);
                const __m128 s = _mm_loadu_ps (sum + i);
                // The line takes input + 0.5 * old and the output is old - input. Four lanes can
                // work at once because a segment visits each cell just once, reading it before it
                // is written.
                _mm_storeu_ps (line + i, flushTinyLanes (_mm_add_ps (s, _mm_mul_ps (_mm_set1_ps (0.5f), b))));
                _mm_storeu_ps (sum + i, _mm_sub_ps (b, s));
            }
            for (; i < segment; ++i)
            {
                const float b = line[i];
                line[i] = flushTiny (sum[i] + 0.5f * b);
                sum[i] = b - sum[i];
            }
            done += segment;
            allPass.index = advanceRing (allPass.index, segment, allPass.line.size());
        }
    }
}

// The tank in place in the work buffers, span by span: the glides step once per sample
// for both channels, as they always have.
void Reverb::runTankInSpans (float* left, float* right, int numChannels, int n) noexcept
{
    for (int offset = 0; offset < n; offset += tankSpan)
    {
        const int m = std::min (tankSpan, n - offset);
        float* l = left + offset;
        float* r = right + offset;
        // The glides are written out once per span and both tanks read the same arrays. Advancing
        // them per channel would make stereo glides run twice as fast.
        damping.fill (spanDamp.data(), m);
        feedback.fill (spanFeedback.data(), m);
        dryGain.fill (spanDry.data(), m);
        wet1.fill (spanWet1.data(), m);
        wet2.fill (spanWet2.data(), m);
        for (int i = 0; i < m; ++i)
            spanOneMinusDamp[static_cast<size_t> (i)] = 1.0f - spanDamp[static_cast<size_t> (i)];
        if (numChannels == 1)
            for (int i = 0; i < m; ++i)
                spanInput[static_cast<size_t> (i)] = l[i] * inputGain;
        else
            for (int i = 0; i < m; ++i)
                spanInput[static_cast<size_t> (i)] = (l[i] + r[i]) * inputGain;
        float* tankL = spanTankOut[0].data();
        float* tankR = spanTankOut[1].data();
        runTankSpan (tanks[0], spanInput.data(), tankL, m);
        if (numChannels == 1)
        {
            // One channel hears its own tank alone. The second tank is not run, and process has
            // already emptied it if it was in use before.
            for (int i = 0; i < m; ++i)
                l[i] = spanDry[static_cast<size_t> (i)] * l[i] + spanWet1[static_cast<size_t> (i)] * tankL[i];
            continue;
        }
        runTankSpan (tanks[1], spanInput.data(), tankR, m);
        for (int i = 0; i < m; ++i)
        {
            const auto s = static_cast<size_t> (i);
            const float inL = l[i], inR = r[i];
            l[i] = spanDry[s] * inL + (spanWet1[s] * tankL[i] + spanWet2[s] * tankR[i]);
            r[i] = spanDry[s] * inR + (spanWet1[s] * tankR[i] + spanWet2[s] * tankL[i]);
        }
    }
}

void Reverb::cleanLowCut() noexcept
{
    for (int c = 0; c < maxChannels; ++c)
    {
        float& a = lowCutS1[static_cast<size_t> (c)];
        float& b = lowCutS2[static_cast<size_t> (c)];
        // Both states describe one filter, so if either is broken both restart from zero.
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
    // A call without channels still moves time on: glides, fade, modulation and write positions
    // advance as if samples had passed.
    for (Glide* g : { &damping, &feedback, &dryGain, &wet1, &wet2 })
        for (int i = 0; i < n && g->countdown > 0; ++i)
            g->next();

    const int target = enabled ? fadeLength : 0;
    if (! fadeInitialised)
    {
        fadePosition = target;
        fadeInitialised = true;
    }
    // Covers up to n fade steps in one move without passing the target: from 0 towards 240 with n
    // = 100 it reaches 100.
    const int distance = std::min (std::abs (target - fadePosition), n);
    fadePosition += target > fadePosition ? distance : -distance;

    if (voicing == modulatedType)
    {
        const double advanced = modulationPhase + n * 0.45 / sampleRate;
        modulationPhase = static_cast<float> (advanced - std::floor (advanced));
        // The sum is formed in long long because the position plus a large n could exceed an int.
        modulationWrite = static_cast<int> ((modulationWrite + static_cast<long long> (n)) % static_cast<long long> (modulationLines[0].size()));
    }
    predelayWrite = static_cast<int> ((predelayWrite + static_cast<long long> (n)) % static_cast<long long> (predelayLines[0].size()));
    cleanCounter = (cleanCounter + n % 64) % 64;
    wetCount = 0;
}

void Reverb::process (float* const* channels, int numChannels, int numSamples, bool enabled) noexcept
{
    // A call with more channels than prepared is ignored as a whole rather than processed in part.
    if (! prepared || numChannels < 0 || numSamples < 0 || numChannels > channelCount || numSamples == 0
        || (channels == nullptr && numChannels > 0))
        return;

    // A channel that was in use and is now absent is emptied, so that it does not bring back an
    // old tail when it returns. The active flag keeps the fills from being repeated in every call.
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

    // The work and wet buffers hold maxBlock samples, so a longer call is split up.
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
    // Marked as in use although only silence passed, as the normal path does for the channels it
    // is given.
    for (int c = 0; c < numChannels; ++c)
        active[static_cast<size_t> (c)] = true;
    const int distance = std::min (std::abs (fadeTarget - fadePosition), n);
    fadePosition += fadeTarget > fadePosition ? distance : -distance;
    for (Glide* g : { &damping, &feedback, &dryGain, &wet1, &wet2 })
        for (int i = 0; i < n && g->countdown > 0; ++i)
            g->next();
    if (voicing == modulatedType)
    {
        // Stepped one sample at a time because the phase is rounded to float at each step; a
        // single jump of n steps could end on a slightly different value.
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
    // The wet buffers hold n valid samples of silence, the same state a normal chunk leaves.
    wetCount = n;
}

// Pre-delay and low cut for one channel into its wet buffer; false if an output is not finite.
bool Reverb::delayAndCutOne (int n, int lineLength, int predelayRead) noexcept
{
    bool finite = true;
    auto& line = predelayLines[0];
    float& s1 = lowCutS1[0];
    float& s2 = lowCutS2[0];
    for (int i = 0; i < n; ++i)
    {
        // Written before it is read, so a predelay of 0, where both positions coincide, yields the
        // current sample.
        line[static_cast<size_t> (predelayWrite)] = workBuffers[0][static_cast<size_t> (i)];
        const double x = line[static_cast<size_t> (predelayRead)];
        // bp and lp are the filter's band-pass and low-pass outputs for this sample. Each state
        // then moves to twice the new output minus its old value.
        const double bp = lowCutA1 * s1 + lowCutA2 * (x - s2);
        const double lp = s2 + lowCutA2 * s1 + lowCutA3 * (x - s2);
        s1 = static_cast<float> (2.0 * bp - s1);
        s2 = static_cast<float> (2.0 * lp - s2);
        const float y = static_cast<float> ((lowCutM0 * x + lowCutM1 * bp + lowCutM2 * lp) * mixLevel);
        wetBuffers[0][static_cast<size_t> (i)] = y;
        finite = finite && std::isfinite (y);
        // The states are cleaned every 64 samples. The counter carries over between chunks, so the
        // rhythm does not depend on the block size.
        if (++cleanCounter == 64)
        {
            cleanCounter = 0;
            cleanLowCut();
        }
        predelayWrite = predelayWrite + 1 == lineLength ? 0 : predelayWrite + 1;
        predelayRead = predelayRead + 1 == lineLength ? 0 : predelayRead + 1;
    }
    return finite;
}

// The same for two channels, one in each lane of a register of doubles: the same
// operations in the same order as the one-channel loop, each state rounded to float as
// it is stored.
bool Reverb::delayAndCutPair (int n, int lineLength, int predelayRead) noexcept
{
    float* line0 = predelayLines[0].data();
    float* line1 = predelayLines[1].data();
    const float* in0 = workBuffers[0].data();
    const float* in1 = workBuffers[1].data();
    float* out0 = wetBuffers[0].data();
    float* out1 = wetBuffers[1].data();
    const __m128d a1 = _mm_set1_pd (lowCutA1), a2 = _mm_set1_pd (lowCutA2), a3 = _mm_set1_pd (lowCutA3);
    const __m128d m0 = _mm_set1_pd (lowCutM0), m1 = _mm_set1_pd (lowCutM1), m2 = _mm_set1_pd (lowCutM2);
    const __m128d mix = _mm_set1_pd (static_cast<double> (mixLevel)), two = _mm_set1_pd (2.0);
    // Only the two lower lanes matter: the float states are widened to doubles for the arithmetic.
    auto load = [] (const std::array<float, 16>& state) { return _mm_cvtps_pd (_mm_setr_ps (state[0], state[1], 0.0f, 0.0f)); };
    auto keep = [] (std::array<float, 16>& state, __m128d v) {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, _mm_cvtpd_ps (v));
        state[0] = lanes[0];
        state[1] = lanes[1];
    };
    __m128d s1 = load (lowCutS1), s2 = load (lowCutS2);
    bool finite = true;
    for (int i = 0; i < n; ++i)
    {
        line0[predelayWrite] = in0[i];
        line1[predelayWrite] = in1[i];
        // Both lines share one write and one read position, so a single pair of indices serves the
        // two channels.
        const __m128d x = _mm_cvtps_pd (_mm_setr_ps (line0[predelayRead], line1[predelayRead], 0.0f, 0.0f));
        const __m128d d = _mm_sub_pd (x, s2);
        const __m128d bp = _mm_add_pd (_mm_mul_pd (a1, s1), _mm_mul_pd (a2, d));
        const __m128d lp = _mm_add_pd (_mm_add_pd (s2, _mm_mul_pd (a2, s1)), _mm_mul_pd (a3, d));
        // The trip through float repeats the rounding that the one-channel loop gets by storing
        // its states as floats.
        s1 = _mm_cvtps_pd (_mm_cvtpd_ps (_mm_sub_pd (_mm_mul_pd (two, bp), s1)));
        s2 = _mm_cvtps_pd (_mm_cvtpd_ps (_mm_sub_pd (_mm_mul_pd (two, lp), s2)));
        alignas (16) float y[4];
        _mm_store_ps (y, _mm_cvtpd_ps (_mm_mul_pd (_mm_add_pd (_mm_add_pd (_mm_mul_pd (m0, x), _mm_mul_pd (m1, bp)), _mm_mul_pd (m2, lp)), mix)));
        out0[i] = y[0];
        out1[i] = y[1];
        finite = finite && std::isfinite (y[0]) && std::isfinite (y[1]);
        if (++cleanCounter == 64)
        {
            cleanCounter = 0;
            // cleanLowCut works on the members, so the registers have to be stored before it and
            // loaded again after it.
            keep (lowCutS1, s1);
            keep (lowCutS2, s2);
            cleanLowCut();
            s1 = load (lowCutS1);
            s2 = load (lowCutS2);
        }
        predelayWrite = predelayWrite + 1 == lineLength ? 0 : predelayWrite + 1;
        predelayRead = predelayRead + 1 == lineLength ? 0 : predelayRead + 1;
    }
    // The next chunk, in either version of this loop, continues from the members.
    keep (lowCutS1, s1);
    keep (lowCutS2, s2);
    return finite;
}

void Reverb::processChunk (float* const* channels, int numChannels, int offset, int n, bool enabled) noexcept
{
    // From here on the lines may hold signal, so a later resetTail has to do its full clearing.
    clean = false;
    const int fadeTarget = enabled ? fadeLength : 0;
    if (! fadeInitialised)
    {
        fadePosition = fadeTarget;
        fadeInitialised = true;
    }
    // Asked before the fade moves, because advanceSilently moves it by n itself.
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
            // The fade acts on what goes into the tank, not on what comes out, so switching off
            // lets the tail ring on. It steps before the gain is taken: with 240 steps, fading in
            // starts at 1 / 240 and the 240th sample has gain 1.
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
            // A non-finite input becomes 0, as it would otherwise circulate in the combs.
            workBuffers[static_cast<size_t> (c)][static_cast<size_t> (i)] = (std::isfinite (x) ? x : 0.0f) * gain;
        }
    }

    // Tank, in place in the work buffers.
    runTankInSpans (workBuffers[0].data(), workBuffers[1].data(), numChannels, n);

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
                // The delay moves between 9 and 15 ms, 432 to 720 samples at 48 kHz, so the read
                // stays behind the sample just written.
                const double swing = 0.003 * sampleRate * cmath::sin (2.0 * pi * (phase + 0.25 * c)) + 0.012 * sampleRate;
                double p = modulationWrite - swing;
                while (p < 0.0)
                    p += length;
                // After a wrap, p can round up to the length itself; the remainder then brings it
                // back to 0.
                const int a = static_cast<int> (p) % length;
                const int b = a + 1 == length ? 0 : a + 1;
                // The fraction weighs the two neighbouring samples, so the delay glides instead of
                // moving in whole samples.
                const float f = static_cast<float> (p - std::floor (p));
                sample = line[static_cast<size_t> (a)] * (1.0f - f) + line[static_cast<size_t> (b)] * f;
            }
            // Both channels use this position, so it moves once per sample, after the channel
            // loop.
            modulationWrite = modulationWrite + 1 == length ? 0 : modulationWrite + 1;
        }
    }

    // Pre-delay and low cut into the wet buffers.
    const int lineLength = static_cast<int> (predelayLines[0].size());
    const int delay = static_cast<int> (predelay * 0.001 * sampleRate);
    // The read trails the write by the pre-delay (shorter than the line): both step and wrap together.
    const int predelayRead = (predelayWrite + lineLength - delay) % lineLength;
    const bool finite = numChannels == 2 ? delayAndCutPair (n, lineLength, predelayRead)
                                         : delayAndCutOne (n, lineLength, predelayRead);
    // Flushing at the end of the chunk lets the states reach exact zero, which passesSilence waits
    // for.
    cleanLowCut();
    wetCount = n;

    if (! finite)
    {
        // Something went wrong inside: drop this chunk's tail and start clean.
        resetTail();
        // The wet buffers may hold non-finite samples, so they are blanked for this chunk. The
        // channels have not been touched yet and keep their dry signal.
        for (auto& buffer : wetBuffers)
            std::fill (buffer.begin(), buffer.begin() + n, 0.0f);
        return;
    }
    // Added to the dry signal after the finite check, so a broken wet sample does not reach the
    // output.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < n; ++i)
            channels[c][offset + i] += wetBuffers[static_cast<size_t> (c)][static_cast<size_t> (i)];
}

void Reverb::processMixed (float* const* channels, int numChannels, int numSamples, MixedWetPath& path,
                           StationMix& fade, bool present, bool on) noexcept
{
    // Processing and emptying are handed over as callables on this object, so the path works
    // through the same two methods that direct callers use.
    path.run ([this] (float* const* ch, int count, int n, bool enabled) { process (ch, count, n, enabled); },
              [this] { resetTail(); },
              prepared, channels, numChannels, numSamples, fade, present, on);
}
} // namespace tonewell::dsp
