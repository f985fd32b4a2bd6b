#pragma once

#include <optional>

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

    // After resync, for a restored state whose parameter values are newer than the rest of
    // it: the channel its parameter names is applied on the next update.
    virtual void followParameters() {}

    // When set, the blend wet amount to use instead of the `amp_blend_wet` parameter.
    virtual std::optional<float> blendOverride() const { return std::nullopt; }
};
} // namespace tonewell
