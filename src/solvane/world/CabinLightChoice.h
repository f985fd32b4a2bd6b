#pragma once

#include <array>

namespace tonewell::solvane
{
// What the cabin pass draws, decided on the CPU each frame: the scale its pictures are
// loaded at, which light sets are wanted, and how the sets blend. GL thread.

enum CabinLightSet
{
    cleanLight = 0,
    dirtyLight = 1,
    flashLight = 2
};

// The art scale in use after a frame `width` pixels wide: widths in steps of 1/8 of the
// design stage (1672), 0.25..2, changed only when none is set yet, when the width needs more
// than the scale in use, or when it needs less than 0.8 of it (so small shrinks reuse art).
double cabinArtScale (int width, double inUse);

// The light sets a frame wants: CLEAN while calm or easing, DIRTY while stormy or easing,
// each kept 4 s after it was last needed; FLASH always.
class CabinLightWants
{
public:
    // now: steady clock, s; stormTarget 0 or 1; storm: the eased storm.
    std::array<bool, 3> update (double now, int stormTarget, double storm);

private:
    double lastNeeded[2] { -1e300, -1e300 };
};

struct CabinBlend
{
    CabinLightSet base = cleanLight;
    bool mixing = false;     // blend toward DIRTY by the storm
    bool flashOn = false;
    float mix[2] {};         // uMix: the DIRTY share, the flash light
};

// The base set and blend from the eased storm, which sets are complete on the GPU, and the
// lightning light on the cabin.
CabinBlend cabinBlend (double storm, bool cleanComplete, bool dirtyComplete, bool flashComplete, double cabinFlash);
} // namespace tonewell::solvane
