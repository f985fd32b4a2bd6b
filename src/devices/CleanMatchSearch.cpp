/*
 * Plays sine tones through a caller's processor and fits the integer delay, polarity and up to two
 * all-pass corners that best explain the phase of what comes back. The measuring step gives one
 * complex output-to-input ratio per test tone, in table order, and the search relies on that order
 * because it looks frequencies up by position. Magnitudes are divided out first, so the fit rests
 * on phase alone. A coarse grid over lags and corner pairs finds a centre, and a finer grid around
 * it settles the result.
 */
#include "CleanMatchSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vardo::rigplayer
{
const std::array<double, CleanMatchSearch::toneCount> CleanMatchSearch::testHz = {
    30.0, 35.0, 41.2, 46.0, 55.0, 62.0, 73.4, 82.4, 98.0, 110.0, 130.0, 150.0, 180.0, 220.0, 260.0
};

namespace
{
using Complex = std::complex<double>;
constexpr double pi = 3.14159265358979323846;
constexpr int cornerCount = 41;
constexpr int pieceLength = 512;

// Runs the sine in blocks of at most 512 samples, then correlates input and output with the same
// windowed kernel, so amplitude, start phase and window gain cancel in the ratio. An unchanged
// signal gives 1.
std::optional<Complex> measureTone (double f, double fs, double amplitude, const CleanMatchSearch::Process& process)
{
    // The first 0.1 s is played but left out of the sums, so the processor's start-up transient
    // has time to fade.
    const long warm = std::lround (fs * 0.1);
    // Whole cycles lasting at least 0.15 s are measured. At 30 Hz and 48000 Hz, ceil(4.5) is 5
    // cycles, so n is 8000 samples after 4800 of warm-up.
    const double cycles = std::ceil (f * 0.15);
    long n = std::lround (cycles * fs / f);
    if (n < 2)
        n = 1;
    const long length = warm + n;
    const double omega = 2.0 * pi * f / fs;

    std::vector<float> x (static_cast<std::size_t> (length));
    for (long i = 0; i < length; ++i)
        x[static_cast<std::size_t> (i)] = static_cast<float> (amplitude * std::sin (static_cast<double> (i) * omega));
    std::vector<float> y = x;
    for (long done = 0; done < length;)
    {
        const int count = static_cast<int> (std::min<long> (pieceLength, length - done));
        if (! process (y.data() + done, count))
            return std::nullopt;
        done += count;
    }

    Complex X, Y;
    for (long i = 0; i < n; ++i)
    {
        // Hann window sampled at half steps, which lowers leakage where n had to be rounded to
        // whole samples.
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * (static_cast<double> (i) + 0.5) / static_cast<double> (n));
        const double p = static_cast<double> (warm + i) * omega;
        const Complex kernel (std::cos (p), -std::sin (p));
        X += w * static_cast<double> (x[static_cast<std::size_t> (warm + i)]) * kernel;
        Y += w * static_cast<double> (y[static_cast<std::size_t> (warm + i)]) * kernel;
    }
    // A silent input would divide by zero; it yields 0, which the search treats as a tone without
    // a vote.
    return std::norm (X) > 0.0 ? Y / X : Complex {};
}

// Unit-magnitude response that turns from 0 towards -180 degrees as f rises. At the corner t is 1,
// so the result is -2i / 2 = -i, a quarter turn.
Complex allpassAt (double corner, double f, double fs)
{
    if (! (corner > 0.0))
        return 1.0;
    const double t = std::tan (pi * f / fs) / std::tan (pi * corner / fs);
    return Complex ((1.0 - t * t), -2.0 * t) / (1.0 + t * t);
}

struct Candidate
{
    int lag = 0;
    double g1 = 0.0;
    double g2 = 0.0;
    double score = 0.0;
};

class Scorer
{
public:
    Scorer (std::vector<Complex> unit, double fs) : u (std::move (unit)), rate (fs) {}

    // U_k rotated by the delay phasor of a lag.
    std::vector<Complex> delayed (int lag) const
    {
        std::vector<Complex> v (u.size());
        for (std::size_t k = 0; k < u.size(); ++k)
            v[k] = u[k] * std::polar (1.0, 2.0 * pi * CleanMatchSearch::testHz[k] * lag / rate);
        return v;
    }

    // Sums the real parts left after undoing both all-pass turns. With 15 unit tones a perfect
    // match gives 15, and a perfect match with flipped polarity gives -15.
    double score (const std::vector<Complex>& v, double g1, double g2) const
    {
        double s = 0.0;
        for (std::size_t k = 0; k < v.size(); ++k)
        {
            const double f = CleanMatchSearch::testHz[k];
            s += (v[k] * std::conj (allpassAt (g1, f, rate) * allpassAt (g2, f, rate))).real();
        }
        return s;
    }

    static double score (const std::vector<Complex>& v, const std::vector<Complex>& pairConj)
    {
        double s = 0.0;
        for (std::size_t k = 0; k < v.size(); ++k)
            s += (v[k] * pairConj[k]).real();
        return s;
    }

private:
    std::vector<Complex> u;
    double rate;
};
} // namespace

std::optional<std::vector<Complex>> CleanMatchSearch::measure (double fs, double amplitude, const Process& process)
{
    std::vector<Complex> response;
    response.reserve (toneCount);
    for (const double f : testHz)
    {
        const auto h = measureTone (f, fs, amplitude, process);
        if (! h)
            return std::nullopt;
        response.push_back (*h);
    }
    return response;
}

// A lag of 44 at 44100 Hz becomes 47.9 at 48000 Hz and rounds to 48. The range test comes before
// the rounding because llround has no defined result for values it cannot represent.
int CleanMatchSearch::priorLag (double lag, double lagRate, double fs)
{
    double value = lagRate > 0.0 ? lag * fs / lagRate : lag;
    long long rounded = 0;
    if (value > -2147483648.0 && value < 2147483647.0)
        rounded = std::llround (value);
    else
        rounded = value > 0.0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return static_cast<int> (std::max<long long> (0, rounded));
}

// Covers 5 ms, or 1.25 ms past the prior if that is further. At 48000 Hz a prior of 100 gives 240
// and a prior of 300 gives 360.
int CleanMatchSearch::maxLagFor (int priorLag, double fs)
{
    const long long beyond = static_cast<long long> (priorLag) + std::lround (fs * 0.00125);
    return static_cast<int> (std::min<long long> (std::max<long long> (beyond, std::lround (fs * 0.005)),
                                                  std::numeric_limits<int>::max()));
}

std::optional<CleanMatchSearch::Fit> CleanMatchSearch::search (const std::vector<Complex>& response, double fs,
                                                              int prior, bool describedInverted)
{
    const std::size_t n = response.size();
    double total = 0.0;
    for (const auto& h : response)
        total += std::abs (h);
    // Written as a negated comparison so that a NaN total is refused along with a silent or empty
    // response.
    if (! (total > static_cast<double> (n) * 1e-9))
        return std::nullopt;
    std::vector<Complex> unit (n);
    for (std::size_t k = 0; k < n; ++k)
        unit[k] = std::abs (response[k]) > total * 1e-9 ? response[k] / std::abs (response[k]) : Complex {};
    const Scorer scorer (unit, fs);

    const double c0 = scorer.score (scorer.delayed (prior), 0.0, 0.0);
    // The prior is scored with the stated polarity. If c0 is -14 and the description says not
    // inverted, base is -14, so even the prior lag wins with its polarity flipped; if it says
    // inverted, a fit must beat 14.
    const double base = describedInverted ? -c0 : c0;
    Candidate best { prior, 0.0, 0.0, std::abs (c0) };

    const int maxLag = maxLagFor (prior, fs);
    const double fmax = std::min (0.45 * fs, 2000.0);
    // Ratio between neighbouring corners: 40 values from 10 Hz to fmax, about 1.146 apart when
    // fmax is 2000. Entry 0 of the table stays 0 and means no section.
    const double q = std::pow (fmax / 10.0, 1.0 / 39.0);
    std::array<double, cornerCount> corners {};
    for (int i = 0; i < cornerCount - 1; ++i)
        corners[static_cast<std::size_t> (i + 1)] = 10.0 * std::pow (q, i);

    // conj(A_i A_j) for every corner pair i <= j, tabulated once.
    std::vector<std::vector<Complex>> pairs;
    std::vector<std::pair<int, int>> pairIndex;
    for (int i = 0; i < cornerCount; ++i)
        for (int j = i; j < cornerCount; ++j)
        {
            std::vector<Complex> p (n);
            for (std::size_t k = 0; k < n; ++k)
                p[k] = std::conj (allpassAt (corners[static_cast<std::size_t> (i)], testHz[k], fs)
                                  * allpassAt (corners[static_cast<std::size_t> (j)], testHz[k], fs));
            pairs.push_back (std::move (p));
            pairIndex.emplace_back (i, j);
        }

    for (int lag = 0; lag <= maxLag; ++lag)
    {
        const auto v = scorer.delayed (lag);
        for (std::size_t p = 0; p < pairs.size(); ++p)
        {
            const double s = Scorer::score (v, pairs[p]);
            if (std::abs (s) > best.score)
                best = { lag, corners[static_cast<std::size_t> (pairIndex[p].first)],
                         corners[static_cast<std::size_t> (pairIndex[p].second)], std::abs (s) };
        }
    }

    // The centre is copied because best moves during the loop. Corners shift in eighths of a
    // coarse step, up to one full step each way, and a corner of 0 stays 0.
    const Candidate centre = best;
    for (int d = -3; d <= 3; ++d)
    {
        const int lag = centre.lag + d;
        if (lag < 0 || lag > maxLag)
            continue;
        const auto v = scorer.delayed (lag);
        const int aRange = centre.g1 > 0.0 ? 8 : 0;
        const int bRange = centre.g2 > 0.0 ? 8 : 0;
        for (int a = -aRange; a <= aRange; ++a)
            for (int b = -bRange; b <= bRange; ++b)
            {
                const double g1 = centre.g1 > 0.0 ? centre.g1 * std::pow (q, a / 8.0) : 0.0;
                const double g2 = centre.g2 > 0.0 ? centre.g2 * std::pow (q, b / 8.0) : 0.0;
                const double s = scorer.score (v, g1, g2);
                if (std::abs (s) > best.score)
                    best = { lag, g1, g2, std::abs (s) };
            }
    }

    if (! (best.score > base + static_cast<double> (n) * 1e-12))
        return std::nullopt;
    // The candidates were ranked by absolute score, so the sign is worked out again here to learn
    // the polarity.
    const double signedScore = scorer.score (scorer.delayed (best.lag), best.g1, best.g2);
    Fit fit;
    fit.lagSamples = best.lag;
    fit.inverted = signedScore < 0.0;
    const double lo = std::min (best.g1, best.g2);
    const double hi = std::max (best.g1, best.g2);
    // Puts the lower corner first and a lone corner in slot 0: corners 0 and 120 are stored as 120
    // and 0.
    fit.allpassHz[0] = lo > 0.0 ? lo : hi;
    fit.allpassHz[1] = lo > 0.0 ? hi : 0.0;
    fit.sampleRate = fs;
    return fit;
}
} // namespace vardo::rigplayer
