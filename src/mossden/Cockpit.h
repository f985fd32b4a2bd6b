#pragma once

#include "face/Picture.h"

#include <functional>

namespace tonewell::mossden
{
// The Mossden amp's picture: the cockpit art (the sky shows through its clear glass), the
// wells of the two corner faders, the badge and emblem and the engraved words; over them the
// current channel's knob sockets and response curves; live, the history keys' arrows, pips
// and register letters and the switch captions. Message thread.
class Cockpit : public face::Picture
{
public:
    Cockpit();
    ~Cockpit() override;

    // Whether switch key slot i is lit now; unset: every caption unlit.
    std::function<bool (int)> keyLit;
    // Set by the editor: the part (stage units) whose base pixels another component draws
    // whole in this paint, left alone here (the live layer still draws over it); empty: none.
    std::function<juce::Rectangle<int> (const juce::Graphics&)> leaveOut;

    juce::Colour ink() const override;
    void paintBase (juce::Graphics& g, float scale) override;
    void paintOverBase (juce::Graphics& g, float scale) override;
    void paintLive (juce::Graphics& g) override;
    juce::Rectangle<int> hole() const override;
    // Blits the cached base by tiles: clear glass skipped, solid metal copied, only the edges
    // between them blended. Pixel for pixel the same as one blended blit.
    void paint (juce::Graphics& g) override;

    static const juce::Colour words;
    static const juce::Colour accent;

    // The lit pip over a hole's centre x.
    static void paintPip (juce::Graphics& g, float x);

    // How many times the base was painted (the cache's rebuilds).
    int baseRenders = 0;

private:
    // The cached base split by 32-pixel tiles into solid and partly clear runs, with an opaque
    // copy for the solid ones; remade whenever the base cache is.
    struct Tiles
    {
        juce::Image of; // held, so a remade cache never reuses its pixels' address
        juce::Image solid;
        juce::RectangleList<int> opaque, mixed;
    };
    void splitBase (const juce::Image& base);
    Tiles tiles;

    // The history keys' arrows, pips and register letters, all inside the hole.
    void paintHistory (juce::Graphics& g);
    void paintFaderWell (juce::Graphics& g, const juce::Image& cockpit, float cx, float cy, float angle, bool mirrored);
};
} // namespace tonewell::mossden
