/*
 * Walks the outputs one by one, finds where each falls between the input samples, and takes a
 * weighted sum of the 2w inputs around it. Within a call the weights depend only on the fractional
 * part of that position, so a ResampleKernelCache is asked for them first and makeKernel runs on a
 * miss. The cache must not outlive the call, because its key holds the fraction but not the kernel
 * shape.
 */
#include "cabinet/Resample.h"

#include "cabinet/ResampleKernelCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double intLimit = 2147483647.0;
constexpr long long maxOutputs = 16777216;

// The modified Bessel function of order 0, summed as its power series.
double besselI0 (double x) noexcept
{
    const double quarterSquare = x * x / 4.0;
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k <= 63; ++k)
    {
        // Term k is the one before times (x / 2)^2 / k^2. At x = 53, the largest beta resample
        // accepts, term 63 is down to about 1e-17 of the sum, so a higher limit there needs more
        // terms here.
        term *= quarterSquare / (static_cast<double> (k) * k);
        if (term < 1e-17 * sum)
            break;
        sum += term;
    }
    return sum;
}

struct KernelShape
{
    int halfWidth;
    double cutoff; // cycles per input sample
    double beta;
    double i0Beta;
};

// Taps for the input indices M - w + 1 .. M + w around a position M + fraction, then their sum.
void makeKernel (const KernelShape& shape, double fraction, double* kernel) noexcept
{
    const int w = shape.halfWidth;
    double sum = 0.0;
    for (int j = 0; j < 2 * w; ++j)
    {
        // The position minus the tap's input index: w = 2 and fraction 0.25 give 1.25, 0.25, -0.75
        // and -1.75.
        const double d = fraction + static_cast<double> (w - 1 - j);
        // The sinc is 0 / 0 at d = 0, so its limit, 2 x cutoff, stands in there.
        const double h = std::fabs (d) < 1e-12 ? 2.0 * shape.cutoff : std::sin (2.0 * pi * shape.cutoff * d) / (pi * d);
        const double r = d / w;
        const double window = std::fabs (r) < 1.0 ? besselI0 (shape.beta * std::sqrt (1.0 - r * r)) / shape.i0Beta : 0.0;
        kernel[j] = h * window;
        sum += kernel[j];
    }
    kernel[2 * w] = sum;
}

std::uint64_t bitsOf (double value) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}
} // namespace

std::vector<float> resample (const float* input, int count, double inRate, double outRate,
                             int halfWidth, double beta, double cutoff)
{
    if (! std::isfinite (inRate) || ! std::isfinite (outRate) || input == nullptr || count <= 0
        || inRate <= 0.0 || outRate <= 0.0)
        return {};
    const double ratio = outRate / inRate;
    // Two finite rates can still divide to infinity or 0; the bound on the product keeps llround
    // in range.
    if (! std::isfinite (ratio) || ratio <= 0.0 || count * ratio >= intLimit)
        return {};
    long long outputs = std::llround (count * ratio);
    if (outputs > maxOutputs || halfWidth > 4096 || beta > 53.0)
        return {};

    if (beta < 0.0)
        beta = 8.0;
    const int w = std::max (1, halfWidth);
    outputs = std::max (1LL, outputs);
    // The count alone does not bound the positions: one output at ratio 1e-10 would sit near input
    // index 5e9.
    if ((static_cast<double> (outputs) - 0.5) / ratio - 0.5 + w + 2 >= intLimit)
        return {};
    if (! (cutoff > 0.0 && cutoff <= 1.0))
        cutoff = 0.95;

    // The band limit follows the lower rate: 48 to 44.1 kHz has ratio 0.91875, and 0.5 x 0.91875 x
    // 0.95 is about 0.436.
    const KernelShape shape { w, 0.5 * std::min (ratio, 1.0) * cutoff, beta, besselI0 (beta) };
    ResampleKernelCache cache (static_cast<int> (outputs), w);
    std::vector<double> scratch (static_cast<std::size_t> (2 * w + 1));
    std::vector<float> out (static_cast<std::size_t> (outputs));

    for (long long l = 0; l < outputs; ++l)
    {
        const double position = (static_cast<double> (l) + 0.5) / ratio - 0.5;
        // Floor rather than truncation keeps the fraction non-negative: 44.1 to 48 kHz puts output
        // 0 at -0.040625, so m is -1 and the fraction 0.959375.
        const double floorPosition = std::floor (position);
        const long long m = static_cast<long long> (floorPosition);
        const double fraction = position - floorPosition;

        const double* kernel = nullptr;
        if (m >= 0)
            kernel = cache.find (bitsOf (fraction));
        if (kernel == nullptr)
        {
            makeKernel (shape, fraction, scratch.data());
            if (m >= 0)
                cache.remember (bitsOf (fraction), scratch.data());
            kernel = scratch.data();
        }

        double sum = 0.0;
        const long long first = m - w + 1;
        for (int j = 0; j < 2 * w; ++j)
        {
            const long long i = first + j;
            if (i >= 0 && i < count)
                sum += kernel[j] * input[i];
        }
        const double taps = kernel[2 * w];
        out[static_cast<std::size_t> (l)] = taps != 0.0 ? static_cast<float> (sum / taps) : 0.0f;
    }
    return out;
}
} // namespace tonewell::dsp
