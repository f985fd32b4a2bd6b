/*
 * Equalises audio in place through a series of second-order sections: high-pass and low-pass cuts,
 * two shelves and three bells. design() turns the settings into coefficients; process() records
 * the incoming audio and then runs the sections that are on. When a redesign moves a section far,
 * the new cascade is warmed up on the recorded input and crossfaded with a copy of the old one,
 * while small moves keep the filter states. prepare() sizes the history and reapplies the last
 * settings, so it has to run before audio does.
 */
#include "chain/EqCascade.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double log2Of10 = 3.321928094887362;

double gainFromDb (double db) noexcept
{
    // 10^(db / 20) written as a power of two: 20 dB gives 10, -20 dB gives 0.1.
    return cmath::exp2 (db * 0.05 * log2Of10);
}

double expE (double x) noexcept
{
    return cmath::exp2 (x * cmath::log2e);
}

// sin^2(w / 2), the building block of the matched designs.
double halfSinSquared (double w) noexcept
{
    const double s = cmath::sin (0.5 * w);
    return s * s;
}

double cosine (double w) noexcept
{
    return 1.0 - 2.0 * halfSinSquared (w);
}

// Squared magnitude terms of a denominator {1, a1, a2}.
struct Denominator
{
    // With phi1 = sin^2(w / 2) and phi0 = 1 - phi1, the squared magnitude is a simple polynomial.
    // a0Sq is its value at DC (phi1 = 0) and a1Sq its value at Nyquist (phi0 = 0), which is what
    // lets the designs below fix the gain at chosen frequencies.
    double a0Sq, a1Sq, a2Term;

    Denominator (double a1, double a2) noexcept
        : a0Sq ((1.0 + a1 + a2) * (1.0 + a1 + a2)), a1Sq ((1.0 - a1 + a2) * (1.0 - a1 + a2)), a2Term (-4.0 * a2)
    {
    }

    double squaredMagnitude (double phi0, double phi1) const noexcept
    {
        return a0Sq * phi0 + a1Sq * phi1 + 4.0 * a2Term * phi0 * phi1;
    }
};

// A Butterworth pole pair placed by impulse invariance, its numerator matched so that
// the section's magnitude at the corner is Q.
EqCascade::Coefficients cutPair (bool highPass, double x, double y, double q, double w0) noexcept
{
    EqCascade::Coefficients c;
    // The analog poles at (-y +/- jx) times the corner are mapped through the exponential, which
    // gives this conjugate pair.
    c.a1 = -2.0 * expE (-y * w0) * cosine (x * w0);
    c.a2 = expE (-2.0 * y * w0);

    const double phi1 = halfSinSquared (w0);
    const double phi0 = 1.0 - phi1;
    const Denominator d (c.a1, c.a2);
    const double s = d.squaredMagnitude (phi0, phi1);
    const double dcSum = 1.0 + c.a1 + c.a2;

    if (highPass)
    {
        // A double zero at DC, b0 * (1, -2, 1), has the magnitude 4 * phi1 * b0. Dividing by the
        // denominator's magnitude and setting the result to q at the corner gives b0.
        c.b0 = q * std::sqrt (std::max (s, 0.0)) / (4.0 * phi1);
        c.b1 = -2.0 * c.b0;
        c.b2 = c.b0;
    }
    else
    {
        // The two-tap numerator has two conditions: its sum equals the denominator's at DC, for a
        // gain of 1 there, and the magnitude at the corner is q. bigB1 is the squared numerator at
        // Nyquist that meets the second; it is held at 0 or above for the square root.
        const double bigB1 = (s * q * q - d.a0Sq * phi0) / phi1;
        c.b0 = (std::sqrt (std::max (bigB1, 0.0)) + dcSum) / 2.0;
        c.b1 = dcSum - c.b0;
        c.b2 = 0.0;
    }
    return c;
}

EqCascade::Coefficients firstOrderHighPass (double f, double fs) noexcept
{
    // The tangent places the corner exactly despite the bilinear warping. It stays finite because
    // designCut() keeps f at or below 0.49 of the rate. The section has a zero at DC and a gain of
    // 1 at Nyquist.
    const double k = cmath::tan (pi * f / fs);
    EqCascade::Coefficients c;
    c.b0 = 1.0 / (1.0 + k);
    c.b1 = -c.b0;
    c.a1 = (k - 1.0) / (k + 1.0);
    return c;
}

// First-order low-pass whose magnitude at Nyquist matches the analog prototype's.
EqCascade::Coefficients firstOrderLowPass (double f, double fs) noexcept
{
    const double g = std::min (0.495 * fs, f);
    const double wc = 2.0 * pi * g / fs;
    const double ratio = fs / 2.0 / g;
    // The analog magnitude at Nyquist. A corner at 12 kHz with a rate of 48 kHz has the ratio 2
    // and m = 1 / sqrt(5), about 0.447.
    const double m = 1.0 / std::sqrt (ratio * ratio + 1.0);
    const double c = cosine (wc);
    const double s = (c + 1.0) / 2.0;
    const double halfMSq = m * m / 2.0;
    const double v = 2.0 * (halfMSq * (1.0 - c) - s) + c;
    const double sPrime = s + halfMSq * (1.0 - c) - 0.5;
    // The pole p solves a quadratic that asks for half power at the corner. Its two roots multiply
    // to 1, and this form yields the smaller one, inside the unit circle, so the filter is stable.
    const double u = std::sqrt (std::max (v * v - 4.0 * sPrime * sPrime, 0.0)) - v;
    const double p = u > 1.0e-12 ? 2.0 * sPrime / u : 0.0;
    const double mPrime = m * (p + 1.0);

    EqCascade::Coefficients out;
    // The numerator's sum is 1 - p, for a gain of 1 at DC, and its difference is m * (1 + p), for
    // a gain of m at Nyquist.
    out.b0 = (mPrime + 1.0 - p) / 2.0;
    out.b1 = (1.0 - p - mPrime) / 2.0;
    out.a1 = -p;
    return out;
}

// How far a section's coefficients may move in one redesign and keep its states. The
// states of the transposed direct form belong to the coefficients they were made with:
// after a small move they still fit and the filter glides on, but after a far one (a
// high-Q band jumping octaves, a cut changing its slope, a band's gain jumping) they excite
// the new poles and a resonance can ring tens of dB above anything the new design passes.
// Knob moves stay well below.
constexpr double farMove = 0.02;

bool movesFar (const EqCascade::Coefficients& from, const EqCascade::Coefficients& to) noexcept
{
    // Pole moves are measured absolutely, numerator moves relative to the old numerator's size,
    // since a large gain scales all its terms. If the old terms add up to 4, they may shift by
    // 0.08 in total.
    const double poles = std::abs (to.a1 - from.a1) + std::abs (to.a2 - from.a2);
    const double zeros = std::abs (to.b0 - from.b0) + std::abs (to.b1 - from.b1) + std::abs (to.b2 - from.b2);
    const double scale = std::max (1.0, std::abs (from.b0) + std::abs (from.b1) + std::abs (from.b2));
    return poles > farMove || zeros > farMove * scale;
}

bool isFinite (const EqCascade::Coefficients& c) noexcept
{
    return std::isfinite (c.b0) && std::isfinite (c.b1) && std::isfinite (c.b2) && std::isfinite (c.a1)
           && std::isfinite (c.a2);
}

struct PolePair
{
    // x and y are the imaginary and real distances of the poles as fractions of the corner
    // frequency, with x^2 + y^2 = 1 and q = 1 / (2y).
    double x, y, q;
};

// The pole pairs of each slope; q 0 marks a first-order section.
struct SlopeDesign
{
    int slope;
    int sections;
    PolePair pairs[4];
};

constexpr PolePair firstOrder { 0.0, 0.0, 0.0 };
// In each row the q values, with 0.7071 for a first-order section, multiply to about 0.7071, so
// each slope is 3 dB down at its corner: 0.5412 x 1.3066 for 24 dB.
constexpr SlopeDesign slopeDesigns[] = {
    { 6, 1, { firstOrder } },
    { 12, 1, { { 0.70710678, 0.707106782373095, 0.70710678 } } },
    { 18, 2, { firstOrder, { 0.8660254037844386, 0.5, 1.0 } } },
    { 24, 2, { { 0.3826834317625651, 0.9238795327608607, 0.5411961 }, { 0.9238795319196831, 0.3826834337933474, 1.30656296 } } },
    { 48, 4, { { 0.19509033068069703, 0.9807852786797405, 0.50979558 },
               { 0.5555702393620111, 0.8314696080646831, 0.60134489 },
               { 0.8314696110088435, 0.5555702349557636, 0.89997622 },
               { 0.980785280437427, 0.19509032184421066, 2.56291545 } } },
};

const SlopeDesign& slopeDesignFor (int slope) noexcept
{
    for (const auto& d : slopeDesigns)
        if (d.slope == slope)
            return d;
    return slopeDesigns[1]; // any other value designs 12 dB per octave
}
} // namespace

void EqCascade::prepare (double sampleRate, int channels)
{
    // A rate that is zero, negative or NaN becomes 48 kHz.
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    channelCount = std::clamp (channels, 1, maxChannels);
    fadeLength = std::max (1, static_cast<int> (fadeSeconds * rate));
    // At least one sample, so the modulo operations on the ring have a valid divisor. The storage
    // is allocated here and hear() writes within it.
    historyLength = std::clamp (static_cast<int> (warmSeconds * rate), 1, 16384);
    for (auto& h : history)
        h.assign (static_cast<size_t> (historyLength), 0.0f);
    // A history shorter than before (a lower rate) starts empty, not past its end.
    historyWrite = 0;
    historyFilled = 0;
    // Recomputes the last settings for the new rate and clears the states, so no fade starts.
    design (designed, true);
}

// Keeps the coefficients but forgets the audio, including the history, so that a later far move
// does not warm up on sound from before the restart.
void EqCascade::restart() noexcept
{
    clearStates();
    fadeLeft = 0;
    historyFilled = 0;
}

void EqCascade::setSection (int section, bool flag, const Coefficients& c) noexcept
{
    // A design that failed (a non-finite setting) leaves the section out, never NaN audio.
    const bool usable = isFinite (c);
    const bool wasOn = on[section];
    on[section] = flag && usable;
    const Coefficients chosen = usable ? c : Coefficients {};
    // Switching on or off counts as a far move: the cascade fades between the two.
    const bool far = on[section] != wasOn || (on[section] && movesFar (perChannel[0][section].c, chosen));
    // The far test above reads channel 0's old coefficients, so it has to come before this loop,
    // which overwrites them. All channels get the same coefficients and differ in their states
    // alone.
    for (auto& channel : perChannel)
    {
        auto& sec = channel[section];
        sec.c = chosen;
        // A section coming back holds states of whatever it last played.
        if (on[section] && ! wasOn)
            sec.s1 = sec.s2 = 0.0f;
    }
    // Collected over all sections of one design() call, which clears the flag first and acts on it
    // at the end.
    movedFar = movedFar || far;
}

void EqCascade::clearStates() noexcept
{
    for (auto& channel : perChannel)
        for (auto& section : channel)
            section.s1 = section.s2 = 0.0f;
}

void EqCascade::designCut (int firstSection, bool enabled, bool isHighPass, int slope, double hz) noexcept
{
    const double fs = rate;
    // The lower bound keeps sin^2(w0 / 2), a divisor in cutPair(), above 0; the upper one stays
    // clear of Nyquist.
    const double f = std::clamp (hz, 10.0, 0.49 * fs);
    const double w0 = 2.0 * pi * f / fs;
    const SlopeDesign& d = slopeDesignFor (slope);

    // Each cut owns four slots, and the ones its slope does not use are switched off. Going from
    // 48 to 12 dB per octave therefore turns three sections off, which counts as a far move.
    for (int i = 0; i < 4; ++i)
    {
        if (i >= d.sections)
        {
            setSection (firstSection + i, false, Coefficients {});
            continue;
        }
        const PolePair& p = d.pairs[i];
        Coefficients c;
        if (p.q == 0.0)
            c = isHighPass ? firstOrderHighPass (f, fs) : firstOrderLowPass (f, fs);
        else
            c = cutPair (isHighPass, p.x, p.y, p.q, w0);
        setSection (firstSection + i, enabled, c);
    }
}

EqCascade::Coefficients EqCascade::designBell (double hz, double sampleRate, double q, double gain) noexcept
{
    if (gain > 0.0 && gain < 1.0)
    {
        // A cut is the exact inverse of the boost by 1 / G.
        const Coefficients boost = designBell (hz, sampleRate, q, 1.0 / gain);
        // Inverting a section swaps numerator and denominator; dividing by boost.b0 brings the
        // leading denominator term back to 1. A gain of 0.5 is built from the boost by 2, so equal
        // boost and cut settings cancel. The recursion is one level deep because 1 / gain is above
        // 1.
        Coefficients c;
        c.b0 = 1.0 / boost.b0;
        c.b1 = boost.a1 / boost.b0;
        c.b2 = boost.a2 / boost.b0;
        c.a1 = boost.b1 / boost.b0;
        c.a2 = boost.b2 / boost.b0;
        return c;
    }

    // For q of 0.5 or more the poles are a complex pair and the cosine applies. Below that they
    // are real, and the cosine turns into the hyperbolic cosine computed in the other branch.
    const double damping = 1.0 / (2.0 * q);
    const double w0 = 2.0 * pi * hz / sampleRate;
    double e;
    if (damping <= 1.0)
    {
        e = cosine (std::sqrt (1.0 - damping * damping) * w0);
    }
    else
    {
        const double v = std::sqrt (damping * damping - 1.0) * w0;
        e = 0.5 * (expE (v) + expE (-v));
    }

    Coefficients c;
    c.a1 = -2.0 * expE (-damping * w0) * e;
    c.a2 = expE (-2.0 * damping * w0);

    const double phi1 = halfSinSquared (w0);
    const double phi0 = 1.0 - phi1;
    const Denominator d (c.a1, c.a2);
    const double gSq = gain * gain;
    // The numerator is found from three conditions: gain 1 at DC (bigB0 = a0Sq), the wanted gain
    // at the centre, and the same slope there as the scaled denominator, so that the peak sits at
    // the centre. r2 is that slope with respect to phi1.
    const double r2 = gSq * (4.0 * (phi0 - phi1) * d.a2Term + d.a1Sq - d.a0Sq);
    const double bigB2 = (gSq * d.squaredMagnitude (phi0, phi1) - r2 * phi1 - d.a0Sq) / (4.0 * phi1 * phi1);
    const double bigB0 = d.a0Sq;
    const double bigB1 = std::max (r2 + d.a0Sq + 4.0 * (phi1 - phi0) * bigB2, 0.0);

    // Goes back from squared terms to taps: b0 + b1 + b2 is the root of bigB0, b0 - b1 + b2 the
    // root of bigB1, and -4 * b0 * b2 equals bigB2. w is b0 + b2. The limits at 0 guard the square
    // roots.
    const double w = (std::sqrt (bigB0) + std::sqrt (bigB1)) / 2.0;
    c.b0 = (w + std::sqrt (std::max (w * w + bigB2, 0.0))) / 2.0;
    c.b1 = (std::sqrt (bigB0) - std::sqrt (bigB1)) / 2.0;
    c.b2 = c.b0 != 0.0 ? -bigB2 / (4.0 * c.b0) : 0.0;
    return c;
}

EqCascade::Coefficients EqCascade::designShelf (bool lowShelf, double db, double hz, double sampleRate) noexcept
{
    const double fs = sampleRate;
    // The corner as a fraction of Nyquist, held between 10 Hz and 0.98.
    const double c = hz < 10.0 ? 20.0 / fs : 2.0 * std::min (hz, 0.49 * fs) / fs;
    const double a = gainFromDb (db);
    // A low shelf is designed as a high shelf with the inverse gain and scaled at the end. For a
    // gain of 2 at the bottom, the high shelf drops to 0.5 at the top, and the factor r = 2 lifts
    // this to 2 at the bottom and 1 at the top.
    double g = lowShelf ? 1.0 / a : a;
    // At a gain of 1 the prototype is flat, bigQ becomes 0 and the divisions below break down, so
    // a tiny gain stands in.
    if (std::abs (1.0 - a) < 1.0e-6)
        g = 1.00001;
    const double r = 1.0 / g;

    const double c4 = c * c * c * c;
    // The squared magnitude of the analog shelf at v: 1 far below the corner, g^2 far above it and
    // g at the corner. A 12 dB shelf thus has 6 dB at its set frequency.
    const auto prototype = [&] (double v) {
        const double v4 = v * v * v * v;
        return (g * v4 + c4) / (r * v4 + c4);
    };
    // Two frequencies at which the digital shelf must equal the prototype, with Nyquist as the
    // third. m and o are their sin^2(w / 2).
    const double l = c / std::sqrt (1.543 * c * c + 0.16);
    const double k = c / std::sqrt (3.806 * c * c + 0.947);
    const double bigU = prototype (1.0);
    const double bigL = prototype (l);
    const double bigK = prototype (k);
    const double m = halfSinSquared (pi * l);
    const double o = halfSinSquared (pi * k);

    const double bigQ = (bigU - bigL) * m * m;
    const double p1 = (1.0 - o) * (bigK - 1.0);
    const double t = -m * (1.0 - m) * (bigL - 1.0);
    // With the gain at DC fixed at 1, two unknowns remain. x and y solve the two linear equations
    // from the matching points l and k; y is the squared denominator at Nyquist and bigU * y the
    // squared numerator there.
    const double x = ((1.0 - m) * (bigL - 1.0) * (bigU - bigK) * o * o - bigQ * p1)
                     / (o * o * (bigU - bigK) * t + bigQ * o * p1);
    const double y = ((bigL - 1.0) * (1.0 - m) - t * x) / bigQ;

    const double w0 = (1.0 + std::sqrt (std::max (bigU * y, 0.0))) / 2.0;
    const double w1 = (1.0 + std::sqrt (std::max (y, 0.0))) / 2.0;
    const double e0 = (x - bigU * y) / 4.0;
    const double e1 = (x - y) / 4.0;
    // n0 and d0 are the leading taps, recovered from the squared terms as in designBell(). All
    // outputs are divided by d0 to make the leading denominator term 1.
    const double n0 = (w0 + std::sqrt (std::max (w0 * w0 + e0, 0.0))) / 2.0;
    const double d0 = (w1 + std::sqrt (std::max (w1 * w1 + e1, 0.0))) / 2.0;

    const double s = lowShelf ? r : 1.0;
    Coefficients out;
    out.b0 = s * n0 / d0;
    out.b1 = s * (1.0 - w0) / d0;
    out.b2 = s * (-e0 / (4.0 * n0)) / d0;
    out.a1 = (1.0 - w1) / d0;
    out.a2 = -e1 / (4.0 * d0) / d0;
    return out;
}

void EqCascade::design (const EqSettings& s, bool clearStatesToo) noexcept
{
    // The cascade as it plays now, in case a section moves far (a fade already running
    // keeps the cascade it fades from).
    if (fadeLeft == 0 && ! clearStatesToo)
    {
        // Has to happen before the setSection() calls below overwrite the coefficients. The copy
        // includes the states, so the old cascade can play on without a break. It goes unused if
        // no section moves far.
        std::copy (std::begin (on), std::end (on), std::begin (fadingOn));
        std::copy (&perChannel[0][0], &perChannel[0][0] + maxChannels * sectionCount, &fading[0][0]);
    }
    movedFar = false;

    const double fs = rate;
    const double fmax = 0.49 * fs;
    const auto bandHz = [fmax] (double hz) { return std::clamp (hz, 10.0, fmax); };

    // A shelf or bell at exactly 0 dB is switched off, so leaving or reaching 0 dB counts as a far
    // move and fades.
    designCut (highPassFirst, s.hpfOn, true, s.hpfSlope, s.hpfHz);
    designCut (lowPassFirst, s.lpfOn, false, s.lpfSlope, s.lpfHz);
    setSection (lowShelfSection, s.loDb != 0.0, designShelf (true, s.loDb, s.loHz, fs));
    setSection (firstBellSection, s.b1Db != 0.0, designBell (bandHz (s.b1Hz), fs, s.b1Q, gainFromDb (s.b1Db)));
    setSection (firstBellSection + 1, s.b2Db != 0.0, designBell (bandHz (s.b2Hz), fs, s.b2Q, gainFromDb (s.b2Db)));
    setSection (firstBellSection + 2, s.b3On && s.b3Db != 0.0,
                designBell (bandHz (s.b3Hz), fs, s.b3Q, gainFromDb (s.b3Db)));
    setSection (highShelfSection, s.hiDb != 0.0, designShelf (false, s.hiDb, s.hiHz, fs));

    // Kept so that prepare() can design again at another rate.
    designed = s;
    if (clearStatesToo)
    {
        clearStates();
        fadeLeft = 0;
        historyFilled = 0;
    }
    else if (movedFar)
    {
        // The new design joins as if it had been playing; a fade already running goes on.
        warmUp();
        // The fade needs the warmed states, so it is armed after warmUp().
        if (fadeLeft == 0)
            fadeLeft = fadeLength;
    }
}

// Stores the unfiltered input in a ring per channel. process() must call it before running the
// sections, because those overwrite the buffers.
void EqCascade::hear (float* const* channelData, int channels, int n) noexcept
{
    if (historyLength < 1 || channels < 1 || n < 1)
        return;
    // Only the newest historyLength samples count.
    const int skip = std::max (0, n - historyLength);
    for (int ch = 0; ch < channels; ++ch)
    {
        float* ring = history[ch].data();
        int at = historyWrite;
        for (int i = skip; i < n;)
        {
            // Copies up to the ring's end, then continues at its start. With a length of 1000 and
            // the write position at 900, a block of 300 is copied as 100 and 200.
            const int run = std::min (n - i, historyLength - at);
            std::copy (channelData[ch] + i, channelData[ch] + i + run, ring + at);
            i += run;
            at = at + run == historyLength ? 0 : at + run;
        }
    }
    // Advanced once after all channels, since each of them starts at the same position. The 300
    // samples above leave it at 200.
    historyWrite = static_cast<int> ((static_cast<long long> (historyWrite) + n - skip) % historyLength);
    historyFilled = std::min (historyLength, historyFilled + n);
    channelsHeard = channels;
}

// Replays the recorded input, oldest first, through the newly designed sections and discards the
// output; the states are what counts. Without history the states stay at 0. The whole history is
// processed inside the design() call.
void EqCascade::warmUp() noexcept
{
    clearStates();
    const int channels = std::min (channelsHeard, channelCount);
    if (historyFilled < 1 || channels < 1)
        return;

    constexpr int chunk = 64;
    float input[maxChannels][chunk];
    float* pointers[maxChannels] { input[0], input[1] };
    // The oldest stored sample: with a length of 1000, a write position of 200 and 150 samples
    // filled, it is at 50. Adding the length keeps the value from going negative.
    int at = (historyWrite - historyFilled + historyLength) % historyLength;
    for (int done = 0; done < historyFilled;)
    {
        const int m = std::min ({ chunk, historyFilled - done, historyLength - at });
        // run() works in place, so the samples are copied out to leave the history intact.
        for (int ch = 0; ch < channels; ++ch)
            std::copy (history[ch].data() + at, history[ch].data() + at + m, input[ch]);
        run (on, perChannel, pointers, channels, m);
        done += m;
        at = at + m == historyLength ? 0 : at + m;
    }
    cleanStates (perChannel);
}

void EqCascade::process (float* const* channelData, int count, int n) noexcept
{
    const int channels = channelData != nullptr ? std::min (channelCount, std::max (0, count)) : 0;
    hear (channelData, channels, n);
    if (fadeLeft == 0 || channels == 0 || n < 1)
    {
        run (on, perChannel, channelData, channels, n);
    }
    else
    {
        // In chunks, so the fading cascade's copy of the input lives on the stack.
        constexpr int chunk = 64;
        float before[maxChannels][chunk];
        for (int done = 0; done < n;)
        {
            const int m = std::min (chunk, n - done);
            float* now[maxChannels] {};
            float* old[maxChannels] {};
            for (int ch = 0; ch < channels; ++ch)
            {
                now[ch] = channelData[ch] + done;
                old[ch] = before[ch];
                // Copied before either cascade runs, so both filter the same input.
                std::copy (now[ch], now[ch] + m, before[ch]);
            }
            run (fadingOn, fading, old, channels, m);
            run (on, perChannel, now, channels, m);
            for (int i = 0; i < m; ++i)
            {
                // The weight of the old cascade starts at exactly 1, so the first sample continues
                // the old sound, and drops by 1 / fadeLength per sample. It is shared by the
                // channels, and 0 for what is left of a block once the fade ends.
                const float w = fadeLeft > 0 ? static_cast<float> (fadeLeft) / static_cast<float> (fadeLength) : 0.0f;
                for (int ch = 0; ch < channels; ++ch)
                    now[ch][i] += (old[ch][i] - now[ch][i]) * w;
                if (fadeLeft > 0)
                    --fadeLeft;
            }
            done += m;
        }
        cleanStates (fading);
    }
    cleanStates (perChannel);
}

// Gives the second channel the coefficients, states, running fade and history of the first, so
// that it carries on as if it had played the same audio.
void EqCascade::followFirstChannel() noexcept
{
    std::copy (std::begin (perChannel[0]), std::end (perChannel[0]), std::begin (perChannel[1]));
    std::copy (std::begin (fading[0]), std::end (fading[0]), std::begin (fading[1]));
    std::copy (history[0].begin(), history[0].end(), history[1].begin());
}

void EqCascade::run (const bool (&flags)[sectionCount], Bank& bank, float* const* channelData, int channels, int n) noexcept
{
    for (int section = 0; section < sectionCount; ++section)
    {
        // Sections are in series: each one processes the whole block in place before the next
        // reads it.
        if (! flags[section])
            continue;
        for (int ch = 0; ch < channels; ++ch)
        {
            Section& sec = bank[ch][section];
            const Coefficients& c = sec.c;
            double s1 = sec.s1;
            double s2 = sec.s2;
            float* data = channelData[ch];
            for (int i = 0; i < n; ++i)
            {
                const double x = data[i];
                // Transposed direct form: y needs the old s1, and the new s1 needs the old s2, so
                // these lines cannot be reordered. The loop calculates in double and the states
                // are stored as float between calls.
                const double y = c.b0 * x + s1;
                s1 = s2 + c.b1 * x - c.a1 * y;
                s2 = c.b2 * x - c.a2 * y;
                data[i] = static_cast<float> (y);
            }
            sec.s1 = static_cast<float> (s1);
            sec.s2 = static_cast<float> (s2);
        }
    }
}

void EqCascade::cleanStates (Bank& bank) noexcept
{
    // Non-finite or denormal-range states never outlive a piece.
    for (auto& channel : bank)
        for (auto& sec : channel)
        {
            // One non-finite state would circulate through the feedback from then on, so both
            // restart at 0.
            if (! std::isfinite (sec.s1) || ! std::isfinite (sec.s2))
                sec.s1 = sec.s2 = 0.0f;
            if (std::abs (sec.s1) < 1.0e-15f)
                sec.s1 = 0.0f;
            if (std::abs (sec.s2) < 1.0e-15f)
                sec.s2 = 0.0f;
        }
}

// Linear gain of the designed cascade at hz, the product of the magnitudes of the sections that
// are on, and 1 if none is. It reads channel 0, whose coefficients match the others, and follows
// the new design even while a fade is running.
double EqCascade::magnitudeAt (double hz) const noexcept
{
    const double w = 2.0 * pi * hz / rate;
    const double cw = cosine (w);
    const double c2w = cosine (2.0 * w);
    const double sw = cmath::sin (w);
    const double s2w = cmath::sin (2.0 * w);
    double magnitude = 1.0;
    for (int section = 0; section < sectionCount; ++section)
    {
        if (! on[section])
            continue;
        const Coefficients& c = perChannel[0][section].c;
        // Numerator and denominator evaluated on the unit circle, where a delay of one sample is
        // cos w - j sin w.
        const double numRe = c.b0 + c.b1 * cw + c.b2 * c2w;
        const double numIm = -(c.b1 * sw + c.b2 * s2w);
        const double denRe = 1.0 + c.a1 * cw + c.a2 * c2w;
        const double denIm = -(c.a1 * sw + c.a2 * s2w);
        magnitude *= std::sqrt ((numRe * numRe + numIm * numIm) / (denRe * denRe + denIm * denIm));
    }
    return magnitude;
}
} // namespace tonewell::dsp
