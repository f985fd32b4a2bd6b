// libFuzzer entry for the capture loaders: any bytes, taken as .nam text or as a QORB
// container. Built with clang and -fsanitize=fuzzer it runs under libFuzzer; the gtest
// driver in NamLoaderFuzzTest.cpp feeds it mutated example models otherwise.
//
// Besides "never crashes" (under AddressSanitizer and UBSan: no read of freed or foreign
// memory), a refused capture must come with a reason, and an accepted one must play.
//
// A libFuzzer build, from the repository root (one command):
//   clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -Isrc
//       src/nam/*.cpp src/devices/{JsonDepth,Qorb*,ModelAnalysis,ModelBuilder,RateResampler,NamModelState,NamStage}.cpp
//       tests/devices/NamLoaderFuzz.cpp -mavx2 -mfma -o nam_loader_fuzzer
#include "devices/NamStage.h"
#include "devices/QorbReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using vardo::nam::NamStage;

void check (bool holds, const char* what)
{
    if (! holds)
    {
        std::fprintf (stderr, "nam loader fuzz: %s\n", what);
        std::abort();
    }
}

// Limits small enough that a mutated size field cannot make a run slow.
constexpr std::size_t fuzzWeightLimit = std::size_t { 1 } << 20;
constexpr std::size_t fuzzTextLimit = std::size_t { 1 } << 24;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The container reader's entry points never throw.
    qorb::readMeta (data, size);
    qorb::unpack (data, size, fuzzTextLimit);
    qorb::decode (data, size, fuzzWeightLimit);

    // The model builder gets the only reference to the bytes, as a capture load hands
    // them over: nothing may read them once building has failed and let them go.
    const auto* first = reinterpret_cast<const std::byte*> (data);
    auto bytes = std::make_shared<const std::vector<std::byte>> (first, first + size);
    std::string failure;
    auto model = NamStage::prepareModel (std::move (bytes), 48000.0, 64, 0.0f, 1, NamStage::Warm::Light, &failure);
    if (model == nullptr)
    {
        check (! failure.empty(), "a refused capture without a reason");
        return 0;
    }

    // Stereo builds the second network from the bytes the model kept.
    NamStage stage;
    stage.prepare (48000.0, 64, 2);
    if (! stage.install (std::move (model)))
        return 0;
    std::vector<float> left (64), right (64);
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = static_cast<float> (i % 16) / 16.0f - 0.5f;
    float* channels[] = { left.data(), right.data() };
    check (stage.process (channels, 2, 64, true), "a two-network model refuses stereo");
    check (stage.process (channels, 1, 64, true), "a model refuses mono");
    check (stage.process (channels, 0, 64, true), "a model refuses to drain");
    return 0;
}
