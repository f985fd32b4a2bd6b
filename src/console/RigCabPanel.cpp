#include "console/RigCabPanel.h"

namespace tonewell::face
{
// The source base is built first, so the panel's first refresh already reads the rig.
RigCabPanel::RigCabPanel (channels::Rig& rig, juce::Point<int> limit)
    : RigCabSource (rig), CabPanel (static_cast<CabSource&> (*this), limit)
{
}
} // namespace tonewell::face
