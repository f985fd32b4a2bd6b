/*
 * Turns frame width and storm state into the art scale, the light sets to keep and their blend;
 * just the wanted sets carry state between frames.
 */
#include "solvane/world/CabinLightChoice.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
double cabinArtScale (int width, double inUse)
{
    const double s = width / 1672.0;
    // Width 1920 gives 9.19 eighths, so 1.25; with 1.5 in use that is above 1.2, so 1.5 stays. The
    // 0.001 keeps width 1672 at exactly 1.
    const double q = std::clamp (std::ceil (8.0 * s - 0.001) / 8.0, 0.25, 2.0);
    if (inUse <= 0.0 || q > inUse + 0.001 || q < 0.8 * inUse)
        return q;
    return inUse;
}

std::array<bool, 3> CabinLightWants::update (double now, int stormTarget, double storm)
{
    const double m = std::clamp (storm, 0.0, 1.0);
    if (stormTarget == 0 || m < 0.999)
        lastNeeded[cleanLight] = now;
    if (stormTarget == 1 || m > 0.001)
        lastNeeded[dirtyLight] = now;
    return { now - lastNeeded[cleanLight] <= 4.0, now - lastNeeded[dirtyLight] <= 4.0, true };
}

CabinBlend cabinBlend (double storm, bool cleanComplete, bool dirtyComplete, bool flashComplete, double cabinFlash)
{
    const double m = std::clamp (storm, 0.0, 1.0);
    CabinBlend b;
    // An incomplete set yields to the other; if neither is complete, the storm picks the missing
    // one's opposite.
    const bool clean = (m <= 0.999 && cleanComplete) || (m > 0.999 && ! dirtyComplete);
    b.base = clean ? cleanLight : dirtyLight;
    b.mixing = clean && m >= 0.001 && m <= 0.999 && dirtyComplete;
    b.flashOn = cabinFlash > 0.001 && flashComplete;
    b.mix[0] = b.mixing ? (float) m : 0.0f;
    b.mix[1] = b.flashOn ? (float) cabinFlash : 0.0f;
    return b;
}
} // namespace tonewell::solvane
