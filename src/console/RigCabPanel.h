#pragma once

#include "console/RigCabSource.h"
#include "face/CabPanel.h"

namespace tonewell::face
{
// The cabinet panel over an amp's rig, owning the source it reads, so that the sheet that
// shows it owns everything it needs. Message thread; the rig outlives the panel.
class RigCabPanel : private RigCabSource,
                    public CabPanel
{
public:
    RigCabPanel (channels::Rig& rig, juce::Point<int> limit);
};
} // namespace tonewell::face
