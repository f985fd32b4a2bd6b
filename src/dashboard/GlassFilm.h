#pragma once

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

    // Blits the cached texture; remakes it only when the physical pixel scale changed (a
    // change of size alone stretches the old one).
    void paint (juce::Graphics& g) override;

    juce::Image texture;
    float textureScale = 0.0f;
};

// The film's picture for a component of width x height units at `scale` pixels per unit.
// Never smaller than 1 x 1 pixel. Any thread.
juce::Image glassTexture (int width, int height, float scale);
} // namespace tonewell::brasslark
