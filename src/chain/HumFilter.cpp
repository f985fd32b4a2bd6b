/*
 * Removes mains hum with a cascade of notches, one per harmonic of 50 or 60 Hz, and measures that
 * hum for the learner. Each call of process takes over the wanted preferences, runs the detectors
 * on the untouched first channel, lets the automatic mode vote, filters a block and then fades
 * between the kept input and the filtered signal. Wanting another mains only sets pendingMains;
 * the bank is exchanged once enable has reached zero. Levels reach serviceLearning on the message
 * thread through relaxed atomics, where they are averaged into an estimate.
 */
#include "chain/HumFilter.h"

#include <emmintrin.h>
#include <tuple>

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr double twoPi = 6.283185307179586;
constexpr float fadeSeconds = 0.02f;
constexpr float widthGlideSeconds = 0.05f;
constexpr float envelopeSeconds = 0.03f;
constexpr double detectorWidthHz = 2.0;
constexpr float candidateMarginDb = 6.0f;
constexpr float candidateFloorDb = -84.0f;
constexpr float autoSwitchSeconds = 0.25f;
constexpr float shortestLearnMs = 2000.0f;
// The detectors' time constant is 1 / (2 pi 2 Hz), about 80 ms. Six of them, about 477 ms, leave
// roughly 0.25 % of an earlier amplitude.
constexpr float detectorSettleMs = 6000.0f / float (twoPi * detectorWidthHz);

// A width that is not finite keeps the previous one. Finite widths stay within 0.01 to 20 Hz, so
// the tangent in widthCoefficient gets a positive argument.
float clampWidth (float wanted, float previous) noexcept
{
    return std::isfinite (wanted) ? std::clamp (wanted, 0.01f, 20.0f) : previous;
}

// Takes a power, so an amplitude must be squared first. The floor joins the curve without a jump,
// because 1e-20 is exactly -200 dB, and zero never reaches the logarithm.
float levelDb (double power) noexcept
{
    return power > 1e-20 ? float (10.0 * std::log10 (power)) : -200.0f;
}
} // namespace

void HumFilter::prepare (double sampleRate, int channels, int maxBlock, const Preferences& prefs)
{
    // A host may prepare with no rate at all; every step then works at 48 kHz.
    rate = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 48000.0;
    channelCount = std::clamp (channels, 1, maxChannels);
    blockCapacity = std::max (1, maxBlock);

    // Allocated here so that process need not allocate. Each channel owns a stretch of
    // blockCapacity samples. Old contents may stay, since process overwrites what it later reads.
    const size_t copySize = (size_t) std::max (1, channels) * (size_t) blockCapacity;
    if (dryCopy.size() != copySize)
        dryCopy.assign (copySize, 0.0f);

    // Linear step per sample: at 48 kHz the fade takes 960 samples, so the step is 1/960. The
    // inner maximum keeps the step from exceeding 1.
    rampStep = 1.0f / std::max (1.0f, fadeSeconds * float (rate));
    k2Smoothing = 1.0f - std::exp (-1.0f / (widthGlideSeconds * float (rate)));
    envelopeCoef = 1.0f - std::exp (-1.0f / (envelopeSeconds * float (rate)));

    detectorPole = std::exp (-twoPi * detectorWidthHz / rate);
    for (int family = 0; family < 2; ++family)
        for (int h = 0; h < familyHarmonics; ++h)
        {
            const auto i = (size_t) (family * familyHarmonics + h);
            const double hz = (family == 0 ? 50.0 : 60.0) * (h + 1);
            detectorState[i] = {};
            detectorRotor[i] = { 1.0, 0.0 };
            // The negative angle turns each harmonic down to 0 Hz, where the one-pole low-pass of
            // the detector collects it.
            detectorStep[i] = std::polar (1.0, -twoPi * hz / rate);
        }
    detectorSamples = 0;
    autoVotes = 0;
    familyDb[0].store (-200.0f, relaxed);
    familyDb[1].store (-200.0f, relaxed);
    residualDb.store (-200.0f, relaxed);

    // The reset mode of -1 matches no wanted mode (0 to 3), so applyPreferences cannot return
    // early below.
    applied = {};
    notchHz = 0; // the bank is built afresh for the preferences below
    setPreferences (prefs);
    applyPreferences();

    // The remover starts settled on its switch.
    enable = enableTarget;
    // Set directly instead of gliding, as no audio has been heard yet and the quiet width is the
    // one in force.
    k2 = widthCoefficient (widthQuiet);
    playing = false;
    residualEnvelope = 0.0f;
    for (auto& h : histories)
        h.fill (0.0f);
    quietWidthShown.store (widthQuiet, relaxed);
}

void HumFilter::setPreferences (const Preferences& prefs) noexcept
{
    // While off the remover keeps the mode it would return to, so a learn or the menu
    // only fades it in.
    const int mode = prefs.mains != 0 ? prefs.mains : prefs.lastOn;
    // An unknown mode becomes 0, which applyPreferences treats as off whatever wantedOn says. With
    // mains 0 and lastOn 3, mode 3 is kept with wantedOn 0, so automatic detection goes on while
    // the remover is off.
    wantedMode.store (mode >= 1 && mode <= 3 ? mode : 0, relaxed);
    wantedOn.store (prefs.mains != 0 ? 1 : 0, relaxed);
    wantedPlaying.store (prefs.widthPlaying, relaxed);
    wantedQuiet.store (prefs.widthQuiet, relaxed);
    wantedUpTo.store (prefs.upTo, relaxed);
}

// Maps a notch width in Hz to the squared pole radius through the bilinear transform. A wider
// notch gives a smaller value: at 48 kHz, 3 Hz gives about 0.99961 and 0.5 Hz about 0.99993.
double HumFilter::widthCoefficient (float widthHz) const noexcept
{
    const double t = std::tan (0.5 * twoPi * widthHz / rate);
    return (1.0 - t) / (1.0 + t);
}

void HumFilter::applyPreferences() noexcept
{
    const int mode = wantedMode.load (relaxed);
    const float playingWidth = wantedPlaying.load (relaxed);
    const float quietWidth = wantedQuiet.load (relaxed);
    const float upTo = wantedUpTo.load (relaxed);
    // Set before the early return below, because switching on or off may leave the mode, widths
    // and upper frequency unchanged.
    enableTarget = wantedOn.load (relaxed) != 0 && mode != 0 ? 1.0f : 0.0f;

    // Compares the values as requested, not as clamped, so a width outside the range is not
    // handled as new on each piece.
    if (mode == applied.mode && playingWidth == applied.widthPlaying && quietWidth == applied.widthQuiet
        && upTo == applied.upTo)
        return;

    const bool modeChanged = mode != applied.mode;
    applied.mode = mode;
    applied.widthPlaying = playingWidth;
    applied.widthQuiet = quietWidth;
    applied.upTo = upTo;

    widthPlaying = clampWidth (playingWidth, widthPlaying);
    widthQuiet = clampWidth (quietWidth, widthQuiet);
    quietWidthShown.store (widthQuiet, relaxed);
    const int oldHarmonics = harmonics;
    const float oldUpper = upper;
    if (std::isfinite (upTo) && upTo > 1200.0f)
    {
        // Here the frequency limit normally decides the count: upTo 2000 gives 2080 Hz, which
        // means 41 notches for 50 Hz and 34 for 60 Hz.
        harmonics = maxHarmonics;
        upper = upTo * 52.0f / 50.0f;
    }
    else
    {
        // Here the count decides: 24 harmonics end at 1200 or 1440 Hz, below the 2000 Hz limit. A
        // value that is not finite also ends up here.
        harmonics = 24;
        upper = 2000.0f;
    }
    harmonics = std::clamp (harmonics, 1, maxHarmonics);

    if (modeChanged)
    {
        autoVotes = 0;
        heard.store (false, relaxed);
        // Modes without a fixed mains stay with the bank already built, or start at 50 Hz, until
        // the votes say otherwise.
        pendingMains = mode == 1 ? 50 : mode == 2 ? 60 : (notchHz != 0 ? notchHz : 50);
    }
    if (notchHz == 0)
        buildNotches (pendingMains != 0 ? pendingMains : 50);
    else if (harmonics != oldHarmonics || upper != oldUpper)
        buildNotches (notchHz);
}

// Follows the mean magnitude with a 30 ms one-pole. The envelope is squared for levelDb, so the
// playing threshold of -55 dB lies at an envelope of about 0.0018. The caller passes the filtered
// signal, or the plain input while the remover is off.
void HumFilter::followResidual (const float* x, int n) noexcept
{
    float env = residualEnvelope;
    for (int i = 0; i < n; ++i)
        env += envelopeCoef * (std::abs (x[i]) - env);
    residualEnvelope = env;
    const float residual = levelDb (double (env) * env);
    residualDb.store (residual, relaxed);
    playing = residual > playingDb;
}

// Needs no allocation, so the audio thread may call it. Harmonics stop below 0.45 of the rate,
// clear of the Nyquist frequency. The histories are cleared because a slot may now belong to
// another frequency, and pendingMains is set equal to notchHz, which ends a switch.
void HumFilter::buildNotches (int hz) noexcept
{
    notchHz = hz;
    pendingMains = hz;
    notchCount = 0;
    const double limit = std::min<double> (upper, 0.45 * rate);
    for (int h = 1; h <= harmonics && h * hz <= limit; ++h)
        cosines[(size_t) notchCount++] = std::cos (twoPi * h * hz / rate);
    for (auto& history : histories)
        history.fill (0.0f);
    mainsHz.store (hz, relaxed);
}

void HumFilter::runDetectors (const float* x, int n) noexcept
{
    // All the resonators step together, sample by sample, each complex value in one
    // register (real, imaginary): state = pole state + x rotor, rotor = rotor step with
    // the real part a c + (-(b d)), which is a c - b d, and the imaginary a d + b c.
    constexpr size_t count = std::tuple_size<decltype (detectorState)>::value;
    const double pole = detectorPole;
    const __m128d poles = _mm_set1_pd (pole);
    __m128d state[count], rotor[count], step[count], stepCrossed[count];
    for (size_t i = 0; i < count; ++i)
    {
        state[i] = _mm_setr_pd (detectorState[i].real(), detectorState[i].imag());
        rotor[i] = _mm_setr_pd (detectorRotor[i].real(), detectorRotor[i].imag());
        step[i] = _mm_setr_pd (detectorStep[i].real(), detectorStep[i].imag());
        // For a step c + jd this holds (-d, c). Scaled by the rotor's imaginary part and added to
        // the real part times (c, d), it completes the complex product without a shuffle of the
        // step.
        stepCrossed[i] = _mm_setr_pd (-detectorStep[i].imag(), detectorStep[i].real());
    }
    for (int s = 0; s < n; ++s)
    {
        const __m128d in = _mm_set1_pd (double (x[s]));
        for (size_t i = 0; i < count; ++i)
        {
            state[i] = _mm_add_pd (_mm_mul_pd (poles, state[i]), _mm_mul_pd (in, rotor[i]));
            const __m128d re = _mm_unpacklo_pd (rotor[i], rotor[i]);
            const __m128d im = _mm_unpackhi_pd (rotor[i], rotor[i]);
            rotor[i] = _mm_add_pd (_mm_mul_pd (re, step[i]), _mm_mul_pd (im, stepCrossed[i]));
        }
    }
    for (size_t i = 0; i < count; ++i)
    {
        // The aligned store below requires a 16-byte boundary.
        alignas (16) double v[2];
        _mm_store_pd (v, state[i]);
        detectorState[i] = { v[0], v[1] };
        _mm_store_pd (v, rotor[i]);
        const std::complex<double> r { v[0], v[1] };
        detectorRotor[i] = r / std::abs (r); // keeps the rotor on the unit circle
    }
    detectorSamples += n;

    // Power of a sine of amplitude A is A^2 / 2; the resonator holds A / 2 / (1 - pole).
    const double scale = 2.0 * (1.0 - pole);
    for (int family = 0; family < 2; ++family)
    {
        double power = 0.0;
        for (int h = 0; h < familyHarmonics; ++h)
            power += 0.5 * std::norm (scale * detectorState[(size_t) (family * familyHarmonics + h)]);
        // Doubling turns A^2 / 2 back into A^2. A single harmonic of amplitude 0.01 has power
        // 0.00005, doubled 0.0001, and so reads -40 dB.
        familyDb[(size_t) family].store (levelDb (2.0 * power), relaxed); // dB of a sine's amplitude
    }
}

void HumFilter::decideAutomatic() noexcept
{
    if (applied.mode != 3)
        return;

    const float fifty = familyDb[0].load (relaxed);
    const float sixty = familyDb[1].load (relaxed);
    // Within 6 dB of each other neither family wins, which keeps the choice from flapping.
    const int louder = sixty > fifty + candidateMarginDb ? 60 : fifty > sixty + candidateMarginDb ? 50 : 0;
    if (louder != 0 && louder == pendingMains && std::max (fifty, sixty) >= candidateFloorDb)
        heard.store (true, relaxed);
    // One piece without a clear, loud enough rival clears the count, so the votes must come in a
    // row.
    if (louder == 0 || louder == pendingMains || std::max (fifty, sixty) < candidateFloorDb)
    {
        autoVotes = 0;
        return;
    }
    autoVotes += 1;
    // Each vote counts as blockCapacity samples. At 48 kHz with a capacity of 256, the 12000
    // samples needed take 47 votes.
    if (float (autoVotes) * float (blockCapacity) >= autoSwitchSeconds * float (rate))
    {
        pendingMains = louder;
        autoVotes = 0;
    }
}

void HumFilter::process (float* const* channels, int count, int n) noexcept
{
    // A block longer than blockCapacity would overrun its stretch of dryCopy. Refused blocks pass
    // unchanged and advance no state.
    if (n <= 0 || n > blockCapacity || channels == nullptr)
        return;

    applyPreferences();
    // Runs before the notches, which would remove what it measures, and also while the remover is
    // off.
    if (count > 0 && channels[0] != nullptr)
        runDetectors (channels[0], n);
    decideAutomatic();

    // A change of mains fades the bank out, rebuilds it and fades it in again.
    const float target = pendingMains != notchHz ? 0.0f : enableTarget;
    // With the filtered signal fully faded out, the bank can be exchanged at once. The residual is
    // still followed, so the playing state and the learner's level stay current.
    if (enable <= 0.0f && target <= 0.0f)
    {
        if (pendingMains != notchHz)
            buildNotches (pendingMains);
        if (count > 0 && channels[0] != nullptr)
            followResidual (channels[0], n);
        return;
    }

    const int used = std::min (count, channelCount);
    if (used <= 0)
        return;
    for (int ch = 0; ch < used; ++ch)
        std::copy (channels[ch], channels[ch] + n, dryCopy.data() + (size_t) ch * (size_t) blockCapacity);

    const double widthTarget = widthCoefficient (playing ? widthPlaying : widthQuiet);
    // Equals n single-sample smoothing steps, so the 50 ms glide does not depend on the block
    // size. The playing state it heads for comes from the previous piece.
    const float glide = 1.0f - std::pow (1.0f - k2Smoothing, float (n));
    k2 += double (glide) * (widthTarget - k2);

    // Double precision: the low notches sit within a few thousandths of a radian of DC,
    // where single precision would miss them by a fraction of a hertz.
    const double kk = k2, gain = 0.5 * (1.0 + kk);
    for (int ch = 0; ch < used; ++ch)
    {
        float* x = channels[ch];
        auto& history = histories[(size_t) ch];
        for (int h = 0; h < notchCount; ++h)
        {
            // Serves as the middle coefficient of both numerator and denominator. The zeros stay
            // on the unit circle at the harmonic whatever the width, and the gain at DC is 1.
            const double m = -cosines[(size_t) h] * (1.0 + kk);
            double s1 = history[(size_t) (2 * h)];
            double s2 = history[(size_t) (2 * h + 1)];
            for (int i = 0; i < n; ++i)
            {
                const double in = x[i];
                const double y = gain * in + s1;
                s1 = m * (in - y) + s2;
                s2 = gain * in - kk * y;
                x[i] = float (y);
            }
            history[(size_t) (2 * h)] = s1;
            history[(size_t) (2 * h + 1)] = s2;
        }
    }

    // What is left beside the hum tells playing from quiet.
    if (used > 0)
        followResidual (channels[0], n);

    // The fade between the input and the filtered signal.
    for (int i = 0; i < n; ++i)
    {
        // Advances once per sample, outside the channel loop, so both channels get the same mix.
        // Clamping to the target makes it land exactly on 0, which the tests for a finished
        // fade-out rely on.
        enable = target > enable ? std::min (target, enable + rampStep) : std::max (target, enable - rampStep);
        for (int ch = 0; ch < used; ++ch)
        {
            const float dry = dryCopy[(size_t) ch * (size_t) blockCapacity + (size_t) i];
            channels[ch][i] = dry + enable * (channels[ch][i] - dry);
        }
    }
    // The fade-out ended inside this block, whose last sample is already the plain input. The next
    // piece fades the new bank in.
    if (enable <= 0.0f && pendingMains != notchHz)
        buildNotches (pendingMains);
}

// Takes one command per tick and clears it, so none is answered twice. Abort leaves the result
// fields and sequence alone, and a commit without a running measurement is dropped.
void HumFilter::serviceLearning (HumLearning& learning, float tickMs) noexcept
{
    const int command = learning.command;
    learning.command = HumLearning::none;

    if (command == HumLearning::start)
    {
        measuring = true;
        measuredMs = 0.0;
        familySum[0] = familySum[1] = 0.0;
        residualSum = 0.0;
        measuredTicks = quietTicks = 0;
        learning.elapsedMs = 0.0f;
        learning.settleMs = -1.0f;
        return;
    }
    if (command == HumLearning::abort)
    {
        measuring = false;
        learning.elapsedMs = -1.0f;
        learning.settleMs = -1.0f;
        return;
    }
    if (! measuring)
        return;

    if (command != HumLearning::commit)
    {
        measuredMs += std::max (0.0f, tickMs);
        learning.elapsedMs = float (measuredMs);
    }
    // The detectors still ring with what came before the start for a moment.
    if (command != HumLearning::commit && measuredMs > detectorSettleMs)
    {
        float loudest = -200.0f;
        for (int family = 0; family < 2; ++family)
        {
            const float db = familyDb[(size_t) family].load (relaxed);
            // Averages powers, not decibels: readings of -40 and -60 dB average to about -43 dB.
            familySum[family] += std::pow (10.0, db / 10.0);
            loudest = std::max (loudest, db);
        }
        // Hum the notches do not cover (the other mains) is no disturbance; playing is.
        const float residual = residualDb.load (relaxed);
        residualSum += std::pow (10.0, residual / 10.0);
        measuredTicks += 1;
        // The limit rises with the hum: with the louder family at -40 dB, a residual up to -34 dB
        // still counts as quiet.
        if (residual <= std::max (playingDb, loudest + candidateMarginDb))
            quietTicks += 1;
    }

    // Before the first counted tick the sums are zero, and dividing by 1 gives levels of -200 dB
    // and no candidate.
    const double ticks = std::max (1, measuredTicks);
    const float fifty = levelDb (familySum[0] / ticks);
    const float sixty = levelDb (familySum[1] / ticks);
    const int candidate = std::max (fifty, sixty) < candidateFloorDb ? 0
                          : sixty > fifty + candidateMarginDb   ? 60
                          : fifty > sixty + candidateMarginDb   ? 50
                                                                : 0;
    if (candidate != 0 && learning.settleMs < 0.0f)
        learning.settleMs = detectorSettleMs;

    if (command != HumLearning::commit)
        return;

    // Publish the estimate and end the measurement.
    const float quietShare = measuredTicks > 0 ? float (quietTicks) / float (measuredTicks) : 0.0f;
    const int mode = applied.mode;
    learning.found = false;
    learning.hz = 0;
    learning.levelDb = -200.0f;
    // The first matching reason wins, so a short measurement reports 3 even if it was also
    // disturbed.
    if (measuredMs < shortestLearnMs)
        learning.status = 3;
    else if (quietShare < 0.5f)
        learning.status = 1;
    else if (candidate == 0)
        learning.status = 2;
    else
    {
        learning.status = 0;
        learning.hz = candidate;
        learning.levelDb = candidate == 50 ? fifty : sixty;
        // Hum of the other mains is still reported with status 0, but not as found: in mode 1 a 60
        // Hz result gives found false.
        learning.found = mode == 3 || (mode == 1 && candidate == 50) || (mode == 2 && candidate == 60);
    }
    learning.extraValue = quietShare;
    learning.extraDb = levelDb (residualSum / ticks);
    learning.sequence += 1;
    learning.elapsedMs = -1.0f;
    learning.settleMs = -1.0f;
    measuring = false;
}
} // namespace tonewell::dsp
