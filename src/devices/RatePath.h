#pragma once

#include "devices/RateResampler.h"

#include <vector>

namespace vardo::nam
{
// One network's way between the host rate and the model rate: resamplers in front of
// and behind it, and the network's own input and output buffers.
struct RatePath
{
    RateResampler in;  // host rate to model rate
    RateResampler out; // model rate to host rate
    std::vector<float> netIn;
    std::vector<float> netOut;
};
} // namespace vardo::nam
