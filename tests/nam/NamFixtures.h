#pragma once

#include "nam/DSP.h"
#include "CheckoutPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Shared fixture access for the NAM tests: the example models and reference outputs.
namespace nam_test
{
inline std::filesystem::path fixtures()
{
    return std::filesystem::path (tonewell::test::namFixturesDir());
}

inline std::filesystem::path modelPath (const std::string& name)
{
    const std::filesystem::path model = fixtures() / "models" / (name + ".nam");
    if (std::filesystem::exists (model))
        return model;
    return fixtures() / "more-models" / (name + ".nam");
}

inline nlohmann::json readModel (const std::string& name)
{
    std::ifstream in (modelPath (name));
    if (! in)
        throw std::runtime_error ("missing NAM fixture " + modelPath (name).string());
    return nlohmann::json::parse (in);
}

inline std::vector<float> readRaw (const std::string& fileName)
{
    const std::filesystem::path path = fixtures() / "ref" / fileName;
    std::ifstream in (path, std::ios::binary);
    if (! in)
        throw std::runtime_error ("missing NAM fixture " + path.string());
    std::vector<float> samples (std::filesystem::file_size (path) / sizeof (float));
    in.read (reinterpret_cast<char*> (samples.data()), static_cast<std::streamsize> (samples.size() * sizeof (float)));
    return samples;
}

inline const std::vector<float>& testInput()
{
    static const std::vector<float> input = readRaw ("sweep_noise_48k.raw");
    return input;
}

// The host sequence the references were made with: Reset at the model's rate (48000 when
// unknown) with prewarm, then blocks of `block` samples.
inline std::vector<float> runModel (nam::DSP& dsp, const std::vector<float>& input, std::size_t count, int block,
                                    int resetBlock)
{
    const double rate = dsp.GetExpectedSampleRate();
    dsp.Reset (rate > 0 ? rate : 48000.0, resetBlock);
    std::vector<float> output (count);
    for (std::size_t done = 0; done < count; done += static_cast<std::size_t> (block))
    {
        const int n = static_cast<int> (std::min<std::size_t> (static_cast<std::size_t> (block), count - done));
        dsp.process (input.data() + done, output.data() + done, n);
    }
    return output;
}

// Max |a − b| over the first `count` samples and the error RMS relative to b's RMS in dB.
struct Difference
{
    double maxAbs = 0.0;
    double errorDb = -400.0;
};

inline Difference compare (const std::vector<float>& a, const std::vector<float>& b, std::size_t count)
{
    double error = 0.0, power = 0.0;
    Difference d;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double e = static_cast<double> (a[i]) - b[i];
        d.maxAbs = std::max (d.maxAbs, std::fabs (e));
        error += e * e;
        power += static_cast<double> (b[i]) * b[i];
    }
    if (error > 0.0)
        d.errorDb = 10.0 * std::log10 (error / power);
    return d;
}
} // namespace nam_test
