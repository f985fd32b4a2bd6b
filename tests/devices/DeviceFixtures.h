/*
 * Turns fixture files and models made in memory into shared read-only byte buffers, and generates
 * and measures plain sample arrays. Disk text and dumped JSON both pass through bytesOf, so a
 * loader receives them in one form. The measures return linear values, and decibels converts a
 * ratio of two of them.
 */
#pragma once

#include "CheckoutPaths.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Shared helpers of the captured-device tests: the example models, small models made in
// the test, and signal measures.
namespace devices_test
{
using Bytes = std::shared_ptr<const std::vector<std::byte>>;

inline std::filesystem::path modelPath (const std::string& name)
{
    return std::filesystem::path (tonewell::test::namFixturesDir()) / "models" / (name + ".nam");
}

// Binary mode keeps the bytes as stored, and a missing file throws here instead of yielding empty
// text that would fail later in a parser.
inline std::string readText (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
        throw std::runtime_error ("missing fixture " + path.string());
    return std::string (std::istreambuf_iterator<char> (in), {});
}

inline nlohmann::json readModel (const std::string& name)
{
    return nlohmann::json::parse (readText (modelPath (name)));
}

// The container must hold contiguous one-byte elements: size() is used as a byte count, so a
// vector of floats would lose three quarters of its data.
template <class Container>
Bytes bytesOf (const Container& data)
{
    const auto* first = reinterpret_cast<const std::byte*> (data.data());
    return std::make_shared<const std::vector<std::byte>> (first, first + data.size());
}

inline Bytes modelBytes (const std::string& name)
{
    return bytesOf (readText (modelPath (name)));
}

// A Linear model (an FIR filter) stated at 48 kHz.
inline nlohmann::json linearModel (const std::vector<float>& taps, double loudness = NAN)
{
    // The receptive field must equal the number of weights; with bias off there is no extra weight
    // to count.
    nlohmann::json model = { { "version", "0.5.4" },
                             { "architecture", "Linear" },
                             { "sample_rate", 48000 },
                             { "config", { { "receptive_field", taps.size() }, { "bias", false } } },
                             { "weights", taps } };
    // NAN means that no loudness is stated, and the metadata block is then left out altogether.
    if (! std::isnan (loudness))
        model["metadata"] = { { "loudness", loudness } };
    return model;
}

inline Bytes jsonBytes (const nlohmann::json& model)
{
    return bytesOf (model.dump());
}

inline std::vector<float> sine (double frequency, double rate, std::size_t count, float amplitude = 0.5f)
{
    std::vector<float> x (count);
    for (std::size_t i = 0; i < count; ++i)
        x[i] = amplitude * static_cast<float> (std::sin (2.0 * M_PI * frequency * static_cast<double> (i) / rate));
    return x;
}

// A count of zero divides 0 by 0 and gives NaN.
inline double rms (const float* x, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return std::sqrt (sum / static_cast<double> (count));
}

// Level of one frequency in a signal (single-bin DFT over whole periods), as RMS.
inline double toneLevel (const float* x, std::size_t count, double frequency, double rate)
{
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double phase = 2.0 * M_PI * frequency * static_cast<double> (i) / rate;
        re += x[i] * std::cos (phase);
        im += x[i] * std::sin (phase);
    }
    // A sine of amplitude 0.5 over whole periods sums to 0.25 per sample, and times the root of 2
    // that is 0.354, the value rms gives.
    return std::sqrt (re * re + im * im) / static_cast<double> (count) * std::sqrt (2.0);
}

inline double decibels (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

// Largest sample-to-sample step: a cheap click detector.
inline float largestStep (const std::vector<float>& x)
{
    // Stays 0 for an empty or one-sample signal, since the loop starts at the second sample.
    float largest = 0.0f;
    for (std::size_t i = 1; i < x.size(); ++i)
        largest = std::max (largest, std::fabs (x[i] - x[i - 1]));
    return largest;
}
} // namespace devices_test
