#pragma once

#include "face/ConsoleLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::face
{
// Base of every product's picture of its amp, sized to the 1672 x 941 design stage. The
// slow-changing base is rendered once into an image at the screen's pixel density and
// re-rendered only when the scale moves by more than 0.001, the state key changes or the
// owner drops the cache; every repaint blits it and adds the live layer. Message thread.
class Picture : public juce::Component
{
public:
    static constexpr int stageWidth = 1672;
    static constexpr int stageHeight = 941;

    Picture();
    ~Picture() override;

    // History state shown on the face; written by the console.
    bool canUndo = false;
    bool canRedo = false;
    int activeSlot = 0;
    // The console's current face layout; the console replaces it only when it changed and
    // drops the cache at the same time.
    ConsoleLayout layout;

    // Lettering colour of the face.
    virtual juce::Colour ink() const { return juce::Colour (0xffc9b8f5); }
    // The base, drawn in stage units into a context already scaled by `scale`.
    virtual void paintBase (juce::Graphics& g, float scale) = 0;
    // Over the base, inside the same cached render.
    virtual void paintOverBase (juce::Graphics&, float) {}
    // On every repaint, over the cached image, in stage units.
    virtual void paintLive (juce::Graphics&) {}
    // The rectangle the live layer owns (repainted when the history state changes).
    virtual juce::Rectangle<int> hole() const { return getLocalBounds(); }
    // Summarises every state the base depends on besides the scale.
    virtual int stateKey() const { return 0; }

    // Forces a re-render at the next paint (the console calls it after a layout change).
    void dropCache() { cache = {}; }
    const juce::Image& cachedBase() const noexcept { return cache; }
    bool isPaintingBase() const noexcept { return paintingBase; }

    void paint (juce::Graphics& g) override;

private:
    bool paintingBase = false;
    juce::Image cache;
    float cacheScale = 0.0f;
    int cacheKey = 0;
};

// The picture's whole base at twice the stage size (3344 x 1882), for image exports.
juce::Image stageImage (Picture& picture);
} // namespace tonewell::face
