#pragma once

namespace nam
{
// A model that can run at reduced width. Size 0..1: 1 is the full model.
class SlimmableModel
{
public:
    virtual ~SlimmableModel() = default;

    // Off the audio thread. The new width is ready (reset and prewarmed) before it plays.
    virtual void SetSlimmableSize (double size) = 0;
};
} // namespace nam
