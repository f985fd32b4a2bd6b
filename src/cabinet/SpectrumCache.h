#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cabir::synth
{
// A few recently made spectra that depend only on a handful of numbers (the voice coil's
// slope, a box's noise tails), shared by every render in the process: both microphones
// of a build and the next build of the same box need the same ones, and making them
// costs the renderer time it spends before its threads start.
class SpectrumCache
{
public:
    using Spectrum = std::vector<std::complex<double>>;
    using Shared = std::shared_ptr<const Spectrum>;

    // The spectrum kept under key, or make() kept under it when there is none. Spectra
    // longer than largest values are made every time rather than kept.
    static Shared fetch (const std::string& key, size_t length, const std::function<Spectrum()>& make);

    // The key text of a list of numbers, exact to the bit.
    static std::string keyOf (const char* kind, std::initializer_list<double> numbers);

    static constexpr size_t largest = 16384;
    static constexpr size_t capacity = 12;
};
} // namespace cabir::synth
