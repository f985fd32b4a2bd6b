#pragma once

#include <vector>

namespace vardo::rigplayer
{
struct Rig;
}

namespace tonewell::face
{
// The gain control of a captured device: its scale and the positions, in units of the
// scale, at which the device has captures. An empty list means the drive moves freely.
struct GainSteps
{
    int scale = 0;
    std::vector<double> positions;
};

// The first gain control of the rig with a name and a scale, with the positions its
// captures stand at (in capture order, numbers only). Empty when there is none.
GainSteps gainStepsOf (const vardo::rigplayer::Rig* rig);

// The drive value (0..1) moved to the nearest capture position; the first of two equally
// near ones wins. Unchanged but clamped when the steps are empty.
float snapToCapture (float value, const GainSteps& steps);
} // namespace tonewell::face
