#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace cabir::synth
{
struct BinContext;

// The delay phasors of every cone point at one bin: the arrival of each floor image, the
// let-go floor's time jitter and the depth delay the room's images use. Walking upwards
// one bin at a time rotates them by one bin's step; at every 32nd bin (counted from 0)
// they are computed afresh, and a jump starts from the block's first bin, so a bin's
// value never depends on where a thread's range began.
class ConePhases
{
public:
    explicit ConePhases (const BinContext& context);

    void moveTo (size_t k);

    const std::vector<std::complex<double>>& arrivals (size_t driver) const { return arrival[driver]; }
    const std::vector<std::complex<double>>& jitters (size_t driver) const { return jitter[driver]; }
    const std::vector<std::complex<double>>& depths (size_t driver) const { return depth[driver]; }

private:
    static constexpr size_t block = 32;

    void computeAt (size_t k);
    void step();

    const BinContext& context;
    size_t current;
    std::vector<std::vector<std::complex<double>>> arrival, jitter, depth;
    std::vector<std::vector<std::complex<double>>> arrivalStep, jitterStep, depthStep;
};
} // namespace cabir::synth
