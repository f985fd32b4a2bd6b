// The drive's oversampling FIR (L = 8, 64 taps per phase, two streams up, one down) on
// its plain path and its AVX2 path, on the same fresh input in blocks of 64, and the
// whole drive on both paths.
#include "chain/Drive.h"
#include "chain/OversamplingFir.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using tonewell::dsp::Drive;
using tonewell::dsp::OversamplingFir;

namespace
{
constexpr int block = 64;
constexpr int inputLength = 48000;

// A fixed seed gives the same samples on each call, so the plain and AVX2 runs work on identical
// input.
std::vector<float> noise (unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> d (-0.3f, 0.3f);
    std::vector<float> x (inputLength);
    for (auto& v : x)
        v = d (random);
    return x;
}

void roundTrip (benchmark::State& state)
{
    const bool vector = state.range (0) != 0;
    if (vector && ! OversamplingFir::hasVectorPath())
    {
        state.SkipWithError ("no AVX2 on this processor");
        return;
    }
    // The switch is static, not part of one filter, so it outlives this function. It is set before
    // the filter is designed and put back after the loop, or the choice would carry over into the
    // next benchmark. The early return above comes before it and has nothing to restore.
    OversamplingFir::usePlainPathOnly (! vector);
    OversamplingFir fir;
    fir.design (8, 2, 64);
    const auto a = noise (1), b = noise (2);
    std::vector<float> upA (block * 8), upB (block * 8), down (block);
    int position = 0;
    for (auto _ : state)
    {
        const float* in[] = { a.data() + position, b.data() + position };
        float* up[] = { upA.data(), upB.data() };
        fir.upsample (in, 2, block, up);
        const float* oversampled[] = { upA.data() };
        float* out[] = { down.data() };
        fir.downsample (oversampled, 1, block, out);
        benchmark::DoNotOptimize (down.data());
        // The modulus is 47936, or 749 blocks of 64, so position stays a multiple of 64. The last
        // start is 47872, whose block ends at 47936, inside the 48000 samples; the next start is
        // 0.
        position = (position + block) % (inputLength - block);
    }
    OversamplingFir::usePlainPathOnly (false);
    state.SetItemsProcessed (state.iterations() * block);
}

void drive (benchmark::State& state)
{
    const bool vector = state.range (0) != 0;
    if (vector && ! OversamplingFir::hasVectorPath())
    {
        state.SkipWithError ("no AVX2 on this processor");
        return;
    }
    OversamplingFir::usePlainPathOnly (! vector);
    Drive d;
    d.prepare (48000.0);
    d.setTargets (7.0f, 6.0f, 0.0f);
    const auto source = noise (3);
    std::vector<float> x (block);
    int position = 0;
    for (auto _ : state)
    {
        // The drive works in place, so x takes a new block each time; the copy is timed on both
        // paths alike.
        std::copy_n (source.begin() + position, block, x.begin());
        d.process (x.data(), block);
        benchmark::DoNotOptimize (x.data());
        position = (position + block) % (inputLength - block);
    }
    OversamplingFir::usePlainPathOnly (false);
    state.SetItemsProcessed (state.iterations() * block);
}
} // namespace

// Without AVX2, argument 1 reports an error while argument 0 still gives its figure.
BENCHMARK (roundTrip)->ArgName ("avx2")->Arg (0)->Arg (1);
BENCHMARK (drive)->ArgName ("avx2")->Arg (0)->Arg (1);

BENCHMARK_MAIN();
