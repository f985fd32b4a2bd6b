#pragma once

#include "dashboard/DeviceGrid.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::brasslark
{
// The look of glass over the dashboard's display: glare, darkened corners, a diagonal sheen,
// dust specks, smudges and fine scratches. Drawn from a fixed seed, so a film of a given
// size shows the same pattern every time. Takes no mouse clicks. Message thread.
class GlassFilm : public juce::Component
{
public:
    GlassFilm();
    ~GlassFilm() override;

    // Draws the cached texture; remakes it only when the physical pixel scale changed (a
    // change of size alone stretches the old one). On the software renderer the texture is
    // kept once more as the renderer would resample it onto its pixel grid (`placed`), so
    // the film's repaints over a moving scope are plain copies; that copy is made again only
    // when the texture, the size, the grid's scale or sub-pixel offset, or the resampling
    // quality changed.
    void paint (juce::Graphics& g) override;

    juce::Image texture;
    float textureScale = 0.0f;
    juce::Image placed;

private:
    // The texture as the grid resamples it, placed with its top left at `placedAt` pixels.
    const juce::Image& placedFor (const DeviceGrid& grid, const juce::AffineTransform& fit);

    juce::Point<int> placedAt;
    juce::AffineTransform placedGrid; // the grid's transform less placedAt
    juce::Graphics::ResamplingQuality placedQuality = juce::Graphics::mediumResamplingQuality;
    juce::Rectangle<int> placedSize;
    const void* placedFrom = nullptr; // the texture's pixels the copy was made from
};

// The film's picture for a component of width x height units at `scale` pixels per unit.
// Never smaller than 1 x 1 pixel. Any thread.
juce::Image glassTexture (int width, int height, float scale);
} // namespace tonewell::brasslark
