#pragma once

namespace tonewell
{
// The object an amp product uses to steer the rig from its channel parameter. The
// processor owns it and calls it from its timer; the rig product has none.
class ProductEngine
{
public:
    virtual ~ProductEngine() = default;

    // Runs first in every timer tick.
    virtual void update() = 0;

    // Re-applies the current channel after a state restore.
    virtual void resync() = 0;

    // A value that replaces the `amp_blend_wet` parameter, or a negative number for none.
    virtual float blendOverride() const { return -1.0f; }
};
} // namespace tonewell
