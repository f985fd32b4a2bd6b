#pragma once

#include <array>
#include <complex>
#include <functional>
#include <optional>
#include <vector>

namespace vardo::rigplayer
{
// Fits the delay, polarity and up to two first-order all-pass corners that explain the
// low-frequency phase of a captured model, from its response to quiet test tones.
class CleanMatchSearch
{
public:
    static constexpr int toneCount = 15;
    static const std::array<double, toneCount> testHz;

    struct Fit
    {
        int lagSamples = 0;
        bool inverted = false;
        double allpassHz[2] = { 0.0, 0.0 };
        double sampleRate = 48000.0;
    };

    // Processes `count` samples of one channel in place; false on failure.
    using Process = std::function<bool (float* samples, int count)>;

    // Plays the test tones at amplitude `amplitude` through `process` at rate `fs` and
    // returns the complex response at each test frequency; nothing when a call failed.
    static std::optional<std::vector<std::complex<double>>> measure (double fs, double amplitude,
                                                                     const Process& process);

    // A stated lag (at `lagRate`, 0 meaning already at fs) as a prior lag at fs, rounded
    // with saturation and never below 0.
    static int priorLag (double lag, double lagRate, double fs);

    // Lags the coarse search covers: 0 to the returned value.
    static int maxLagFor (int priorLag, double fs);

    // The best fit of the measured response; nothing when it does not beat the prior
    // (lag `prior`, no corners) with the polarity the description states.
    static std::optional<Fit> search (const std::vector<std::complex<double>>& response, double fs, int prior,
                                      bool describedInverted);
};
} // namespace vardo::rigplayer
