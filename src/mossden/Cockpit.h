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

    juce::Colour ink() const override;
    void paintBase (juce::Graphics& g, float scale) override;
    void paintOverBase (juce::Graphics& g, float scale) override;
    void paintLive (juce::Graphics& g) override;
    juce::Rectangle<int> hole() const override;

    static const juce::Colour words;
    static const juce::Colour accent;

    // The lit pip over a hole's centre x.
    static void paintPip (juce::Graphics& g, float x);

    // How many times the base was painted (the cache's rebuilds).
    int baseRenders = 0;

private:
    void paintFaderWell (juce::Graphics& g, const juce::Image& cockpit, float cx, float cy, float angle, bool mirrored);
};
} // namespace tonewell::mossden
