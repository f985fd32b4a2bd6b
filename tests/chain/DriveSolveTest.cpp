// The drive's clipper solves every oversampled sample to the root of its network, four
// samples at a time. These tests hold it to the root itself and hold the drive's sound to
// the earlier sample-by-sample Newton solver (kept in reference/ReferenceDrive).
#include "chain/DiodePairSolver.h"
#include "chain/Drive.h"
#include "reference/DifferenceDb.h"
#include "reference/ReferenceDrive.h"

#include "EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using tonewell::dsp::DiodePairSolver;
using tonewell::dsp::Drive;
using tonewell::test::ReferenceDrive;

namespace
{
using tonewell::test::differenceDb;
constexpr double rate = 48000.0;
// The solver is tested on the drive's own component values, so a change to them in Drive carries
// over to these tests.
constexpr DiodePairSolver::Circuit circuit { Drive::r1, Drive::saturationCurrent, Drive::thermalVoltage };

// The path switch is static and would outlast the test that sets it. The destructor turns the
// plain path off however the scope is left, but it does not restore an earlier setting, so these
// objects should not be nested.
struct PlainPath
{
    explicit PlainPath (bool plain) { DiodePairSolver::usePlainPathOnly (plain); }
    ~PlainPath() { DiodePairSolver::usePlainPathOnly (false); }
};

// The network's voltage by bisection in long double.
long double bisectedRoot (double current, double resistance)
{
    // The search works on the magnitude and the sign is put back at the end, since sinh is odd. f
    // rises with the voltage, is not positive at 0 and not negative at a * resistance, so the root
    // stays bracketed. Two hundred halvings use up the precision of long double.
    const long double a = std::fabs (current);
    long double low = 0.0L, high = a * resistance;
    for (int k = 0; k < 200; ++k)
    {
        const long double mid = 0.5L * (low + high);
        const long double f = 2.0L * Drive::saturationCurrent * std::sinh (mid / Drive::thermalVoltage) + mid / resistance - a;
        (f > 0.0L ? high : low) = mid;
    }
    return std::copysign (0.5L * (low + high), static_cast<long double> (current));
}

std::vector<float> plucks (double level, unsigned seed)
{
    std::vector<float> x (static_cast<size_t> (rate * 0.75));
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> pitch (82.0, 660.0);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    double f = pitch (random);
    for (size_t i = 0; i < x.size(); ++i)
    {
        // Notes last 12000 samples, so the 36000 samples hold three of them, with a new pitch
        // drawn at the start of each. A note has decayed to e^-0.75, about 0.47, by its end.
        const int inNote = static_cast<int> (i % 12000);
        if (inNote == 0)
            f = pitch (random);
        const double t = inNote / rate;
        const double tone = std::sin (2.0 * M_PI * f * t) + 0.4 * std::sin (4.0 * M_PI * f * t);
        x[i] = static_cast<float> (level * std::exp (-3.0 * t) * tone) + 0.002f * noise (random);
    }
    return x;
}

std::vector<float> noiseBursts (unsigned seed)
{
    std::vector<float> x (static_cast<size_t> (rate / 2));
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    // Noise and exact zeros alternate every 100 ms, so the drive is compared while it starts from
    // silence and while it settles back into it.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (i / 4800) % 2 == 0 ? noise (random) : 0.0f;
    return x;
}

std::vector<float> sweep()
{
    std::vector<float> x (static_cast<size_t> (rate / 2));
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        // The frequency rises by equal ratios from 40 Hz to almost 20 kHz, passing 894 Hz halfway.
        // The phase is summed sample by sample so that the changing frequency leaves no jumps.
        const double hz = 40.0 * std::pow (500.0, static_cast<double> (i) / x.size());
        phase += 2.0 * M_PI * hz / rate;
        x[i] = static_cast<float> (0.9 * std::sin (phase));
    }
    return x;
}

template <typename Stage>
std::vector<float> render (std::vector<float> x, float gain, float tone, float volume, bool turnGain)
{
    // Both drives go through this template so that they get the same calls at the same block
    // borders; otherwise their glides would start at different samples and show up as a
    // difference.
    Stage stage;
    stage.prepare (rate);
    stage.setTargets (gain, tone, volume);
    const int block = 96; // not a multiple of the drive's chunk, so partial chunks run too
    for (size_t pos = 0; pos < x.size(); pos += block)
    {
        // The turn takes effect at the first block that starts in the second half. From gain 0,
        // tone 2.5 and volume 6 the new targets are 10, 7.5 and -6.
        if (turnGain && pos >= x.size() / 2)
            stage.setTargets (10.0f - gain, 10.0f - tone, -volume);
        stage.process (x.data() + pos, static_cast<int> (std::min<size_t> (block, x.size() - pos)));
    }
    return x;
}
} // namespace

TEST (DiodePairSolver, ReachesTheRootAcrossTheCircuitsRange)
{
    for (const bool plain : { false, true })
    {
        PlainPath path (plain);
        double worst = 0.0;
        std::vector<float> stream;
        // About a thousand magnitudes from 1e-9 to 10 are tried. The signs alternate, so
        // neighbouring samples that are solved together differ in sign.
        for (double decade = -9.0; decade <= 1.0; decade += 0.01)
            for (const double sign : { 1.0, -1.0 })
                stream.push_back (static_cast<float> (sign * std::pow (10.0, decade)));
        // The outer values are about what the drive reaches at gain 0 and gain 10.
        for (const double resistance : { 34.8e3, 1e5, 368.6e3 })
        {
            std::vector<double> v (stream.size());
            DiodePairSolver::solve (circuit, stream.data(), static_cast<int> (stream.size()), resistance, resistance, v.data());
            for (size_t j = 0; j < stream.size(); ++j)
            {
                const long double root = bisectedRoot (stream[j] / Drive::r1, resistance);
                worst = std::max (worst, static_cast<double> (std::fabs (v[j] - root) / std::max (std::fabs (root), 1e-30L)));
            }
        }
        EXPECT_LT (worst, 1e-11) << (plain ? "plain path" : "vector path");
    }
}

TEST (DiodePairSolver, NonFiniteCurrentGivesNoVoltage)
{
    for (const bool plain : { false, true })
    {
        PlainPath path (plain);
        // Eight values make two groups of four. The second group mixes finite values with NaN, so
        // a bad sample must not disturb the others solved along with it.
        const float stream[] = { NAN, INFINITY, -INFINITY, 0.0f, 1e30f, -1e30f, 0.5f, NAN };
        double v[8];
        DiodePairSolver::solve (circuit, stream, 8, 1e5, 1e5, v);
        for (const int j : { 0, 1, 2, 3, 7 })
            EXPECT_EQ (v[j], 0.0) << j;
        for (const double x : v)
            EXPECT_TRUE (std::isfinite (x));
        EXPECT_GT (v[4], 0.0);
        EXPECT_EQ (v[5], -v[4]);
        EXPECT_LT (v[4], 5.0); // held by the diodes
    }
}

// The drive on programme and test signals, at the knobs' corners and while they glide:
// the difference to the sample-by-sample solver stays 100 dB below the signal.
TEST (Drive, SoundsAsTheSampleBySampleSolverDid)
{
    struct Case
    {
        const char* signal;
        std::vector<float> input;
    };
    const Case signals[] = {
        { "plucks", plucks (0.3, 1) },
        { "quiet plucks", plucks (0.003, 2) },
        { "hot plucks", plucks (1.0, 3) },
        { "noise bursts", noiseBursts (4) },
        { "sweep", sweep() },
    };
    struct Knobs
    {
        float gain, tone, volume;
        bool turn;
    };
    const Knobs knobs[] = {
        { 0.0f, 5.0f, 0.0f, false }, { 5.0f, 0.0f, -6.0f, false }, { 10.0f, 10.0f, 12.0f, false },
        { 10.0f, 5.0f, 0.0f, false }, { 0.0f, 2.5f, 6.0f, true },
    };
    double worst = -400.0;
    for (const bool plain : { false, true })
    {
        PlainPath path (plain);
        // Two paths, five signals and five knob rows make 50 comparisons. Each is held to the
        // limit by itself; the worst is kept for the printed line.
        for (const auto& s : signals)
            for (const auto& k : knobs)
            {
                const auto reference = render<ReferenceDrive> (s.input, k.gain, k.tone, k.volume, k.turn);
                const auto y = render<Drive> (s.input, k.gain, k.tone, k.volume, k.turn);
                const double db = differenceDb (y, reference);
                EXPECT_LT (db, -100.0) << s.signal << " gain " << k.gain << " tone " << k.tone << " volume " << k.volume
                                       << (k.turn ? " turned" : "") << (plain ? " plain" : " vector");
                worst = std::max (worst, db);
            }
    }
    std::printf ("largest difference to the sample-by-sample solver: %.1f dB\n", worst);
}
