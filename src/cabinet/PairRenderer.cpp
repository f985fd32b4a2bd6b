/*
 * Renders one cabinet through two microphones and mixes the results into a single normalised
 * response. mixed() assembles a cabinet per microphone, fixes their reference delays, takes each
 * response from its slot or renders it, then shifts, level-matches and blends. The render keys are
 * not given the table, so useTable() has to run before mixed() whenever the table changes. The
 * stop flag is polled around renders to decide whether a response may be reused.
 */
#include "cabinet/PairRenderer.h"

#include "cabinet/CabRender.h"
#include "cabinet/ComplexFft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <future>
#include <limits>

namespace cabir::synth
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;

bool stopped (const std::atomic<bool>* stop)
{
    return stop != nullptr && stop->load (std::memory_order_relaxed);
}

size_t powerOfTwoAtLeast (size_t n)
{
    // Doubles from 1, so 1000 gives 1024, while 0 and 1 both give 1.
    size_t m = 1;
    while (m < n)
        m <<= 1;
    return m;
}
} // namespace

const std::vector<double>& PairRenderer::Slot::fetch (const std::string& wanted, const Cab& cab, size_t n,
                                                      const std::atomic<bool>* stop)
{
    if (wanted == key)
        return response;
    auto fresh = render (cab, n, stop);
    ++renders;
    // A render cut short gets an empty key, so its partial response is not stored under the wanted
    // one.
    key = stopped (stop) ? std::string() : wanted;
    response = std::move (fresh);
    return response;
}

void PairRenderer::useTable (const Table& chosen)
{
    // Tables are compared by address, so an equal table elsewhere still empties the slots. The
    // render counts carry over.
    if (table == &chosen)
        return;
    slotA = Slot { {}, {}, slotA.renders };
    slotB = Slot { {}, {}, slotB.renders };
    table = &chosen;
}

double earliestArrival (const Cab& cab)
{
    if (cab.driverXy.empty())
        return 0.0;
    const double R = cab.effectiveRadiusM;
    const double depth = cab.coneDepthFraction * R;
    // The microphone's offset is counted in cone radii from the first driver, not from the middle
    // of the box.
    const double mx = cab.driverXy.front().x + cab.micX * R;
    const double my = cab.driverXy.front().y + cab.micY * R;
    const double mz = cab.micDistanceM;
    double nearest = 1.0e9;
    for (const auto& driver : cab.driverXy)
        for (int j = 0; j < 7; ++j)
            for (int i = 0; i < 16; ++i)
            {
                // Seven rings sampled at their middles: j = 0 gives 1/14 of the radius and j = 6
                // gives 13/14.
                const double rho = (2.0 * j + 1.0) / 14.0;
                // Odd rings are turned by half a step, 11.25 degrees, so the points of
                // neighbouring rings do not line up.
                const double theta = 2.0 * pi * (i + 0.5 * (j % 2 == 1 ? 1.0 : 0.0)) / 16.0;
                const double dx = driver.x + rho * R * std::cos (theta) - mx;
                const double dy = driver.y + rho * R * std::sin (theta) - my;
                // The cone is deepest at its centre and reaches z = 0 at the rim, with the
                // microphone in front at positive z.
                const double dz = -depth * (1.0 - rho) - mz;
                nearest = std::min (nearest, std::sqrt (dx * dx + dy * dy + dz * dz));
            }
    // Metres over the speed of sound: 0.343 m gives 1 ms.
    return nearest / 343.0;
}

std::vector<double> delayed (const std::vector<double>& x, double seconds)
{
    if (std::abs (seconds) < 1.0e-12 || x.empty())
        return x;
    // The zero padding takes what a short shift pushes past the end, which would otherwise wrap
    // round into the start.
    const size_t m = powerOfTwoAtLeast (2 * x.size());
    std::vector<std::complex<double>> bins (m, 0.0);
    for (size_t i = 0; i < x.size(); ++i)
        bins[i] = x[i];
    fft (bins, false);
    for (size_t k = 1; k <= m / 2; ++k)
    {
        // A delay is a phase turn that grows with frequency. The upper half is rewritten as the
        // conjugate mirror so that the inverse transform stays real.
        bins[k] *= std::polar (1.0, -2.0 * pi * rate * static_cast<double> (k) * seconds / static_cast<double> (m));
        if (k < m / 2)
            bins[m - k] = std::conj (bins[k]);
    }
    // The middle bin is its own mirror, so it must be real as well.
    bins[m / 2].imag (0.0);
    fft (bins, true);
    std::vector<double> out (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = bins[i].real() / static_cast<double> (m);
    return out;
}

double bandLevel (size_t n, const std::vector<double>& x)
{
    if (! isPowerOfTwo (n))
        return 0.0;
    std::vector<std::complex<double>> bins (n, 0.0);
    for (size_t i = 0; i < std::min (n, x.size()); ++i)
        bins[i] = x[i];
    fft (bins, false);
    // Both edges round down: n = 4096 gives bins 42 to 170.
    const auto lo = static_cast<size_t> (static_cast<double> (n) * 500.0 / rate);
    const auto hi = static_cast<size_t> (static_cast<double> (n) * 2000.0 / rate);
    // The tiny start keeps the level above zero for a silent response, because mixed() divides by
    // it.
    double sum = 1.0e-30;
    for (size_t k = lo; k <= hi && k < n; ++k)
    {
        if (std::isinf (bins[k].real()) || std::isinf (bins[k].imag()))
            return std::numeric_limits<double>::infinity();
        sum += std::norm (bins[k]);
    }
    return std::sqrt (sum);
}

MixResult PairRenderer::mixed (const Table& chosen, const State& state, const Pair& pair, size_t n)
{
    Cab cabA = assembleCab (chosen, state.box, pair.a);
    Cab cabB = assembleCab (chosen, state.box, pair.b);
    const double tA = earliestArrival (cabA);
    const double tB = earliestArrival (cabB);
    const double first = std::min (tA, tB);
    // Aligned, each microphone is referred to its own arrival. Otherwise both use the earlier one:
    // with arrivals of 1.0 and 1.5 ms both get 1.0 ms, and the 0.5 ms between them is kept.
    cabA.referenceDelayS = pair.align ? tA : first;
    cabB.referenceDelayS = pair.align ? tB : first;

    const auto keyA = renderKey (state.box, pair.a, n, cabA.referenceDelayS);
    const auto keyB = renderKey (state.box, pair.b, n, cabB.referenceDelayS);
    // Only a double miss is worth a second thread. Both slots are filled here, after both renders
    // have ended, and a single miss is left to fetch() below.
    if (keyA != slotA.key && keyB != slotB.key)
    {
        // The task refers to the local cabB. If the render of A throws, the future's destructor
        // still waits for the task, so cabB outlives it.
        auto futureB = std::async (std::launch::async, [&cabB, n, this] { return render (cabB, n, stop); });
        auto responseA = render (cabA, n, stop);
        auto responseB = futureB.get();
        const bool kept = ! stopped (stop);
        ++slotA.renders;
        slotA.key = kept ? keyA : std::string();
        slotA.response = std::move (responseA);
        ++slotB.renders;
        slotB.key = kept ? keyB : std::string();
        slotB.response = std::move (responseB);
    }
    const auto& renderedA = slotA.fetch (keyA, cabA, n, stop);
    const auto& renderedB = slotB.fetch (keyB, cabB, n, stop);

    // A negative shift delays microphone A, a positive one microphone B.
    const double s = pair.shiftSeconds;
    const auto shiftedA = s < 0.0 ? delayed (renderedA, -s) : renderedA;
    const auto shiftedB = s > 0.0 ? delayed (renderedB, s) : renderedB;

    const double gainA = (1.0 - pair.blend) / bandLevel (n, shiftedA);
    const double gainB = (pair.invert ? -1.0 : 1.0) * pair.blend / bandLevel (n, shiftedB);

    MixResult result;
    const size_t length = std::min (shiftedA.size(), shiftedB.size());
    if (length == 0)
        return result;
    double peak = 1.0e-12;
    for (size_t i = 0; i < length; ++i)
        peak = std::max (peak, std::abs (shiftedA[i] * gainA + shiftedB[i] * gainB));
    // One factor serves the mix and both parts, so the parts still add up to the mix. A peak of 2
    // gives 0.25, which brings the loudest sample to 0.5.
    const double k = 0.5 / peak;
    result.mix.resize (length);
    result.a.resize (length);
    result.b.resize (length);
    for (size_t i = 0; i < length; ++i)
    {
        const double a = shiftedA[i] * gainA;
        const double b = shiftedB[i] * gainB;
        result.a[i] = static_cast<float> (k * a);
        result.b[i] = static_cast<float> (k * b);
        result.mix[i] = static_cast<float> ((a + b) * k);
    }
    return result;
}
} // namespace cabir::synth
