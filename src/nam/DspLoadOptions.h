#pragma once

namespace nam
{
// Options for get_dsp().
struct DspLoadOptions
{
    // Whether Reset() of the loaded model prewarms it.
    bool prewarm = true;
};
} // namespace nam
