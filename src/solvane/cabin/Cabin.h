#pragma once

#include "face/Picture.h"
#include "solvane/cabin/CabinLayers.h"
#include "solvane/cabin/CabinLight.h"
#include "solvane/cabin/CabinState.h"
#include "solvane/cabin/StageCache.h"

#include <array>
#include <functional>

namespace tonewell::solvane
{
// The Solvane console's picture: the tuner drums behind the cabin's dashboard in the
// composed light, nothing at all while the live world draws the cabin itself, and for
// still renders the whole cabin in front of a backdrop (or the stand-in sky). Message thread.
class Cabin : public face::Picture
{
public:
    Cabin (const CabinState& state, CabinSource& source);
    ~Cabin() override;

    std::function<bool()> liveWorld;
    // Set opaque by the editor while the stand-in sky would show behind: the picture then
    // paints that sky itself, under the dashboard in one opaque image, and nothing behind
    // it is painted.
    juce::Image backdrop;
    const CabinState* state;
    CabinSource& source;

    void paint (juce::Graphics& g) override;
    void paintBase (juce::Graphics& g, float scale) override;
    juce::Rectangle<int> hole() const override;
    int stateKey() const override;
    // Paints, outside the moving parts, everything still on the stage from one opaque image:
    // sky, dashboard and the layers' still parts over them (set by the editor).
    std::function<void (juce::Graphics&, const CabinLight&)> paintStill;
    // True while this picture paints the still image outside the moving parts, so the layers
    // above paint only inside them: its sky is opaque, no live world, and a light is shown.
    bool paintsStillImage();
    // The sky and the dashboard of the light over the whole stage, from their opaque image.
    void paintSkyAndDashboard (juce::Graphics& g, const CabinLight& light);

private:
    bool live() const { return liveWorld && liveWorld(); }
    // The drums only where the clip meets their windows, each strip remade only when its
    // art or position moved.
    void paintDrumsCached (juce::Graphics& g, const CabinLight& light);

    // The sky, the drums and the dashboard inside the drum windows' box only.
    void paintDrumBox (juce::Graphics& g, const CabinLight& light, float lit);

    StageCache dashboard, skyAndDashboard { true };
    MovingParts moving;
    std::array<juce::Image, 2> stripArt, strips;
    std::array<float, 2> stripPos {};
};

// The warm gradient painted where the world would show, for a light share of set 1.
void paintStandInSky (juce::Graphics& g, float lit);
// Both tuner drums behind their windows, from the light's drum art.
void paintDrums (juce::Graphics& g, const CabinLight& light, float notePos, float sharpPos);
// One drum window's strip: n rows of the wrapped art seen on a cylinder, opaque.
juce::Image drumStrip (const juce::Image& art, float pos);
// Draws a layer's image stretched over its area.
void drawLayer (juce::Graphics& g, const CabinLayer& layer);
// Round to the nearest 1/64, halves to even.
float sixtyFourths (float v);

// The full-stage component behind the cabin that paints the stand-in sky.
class StandInSky : public juce::Component
{
public:
    explicit StandInSky (const CabinState& state);
    ~StandInSky() override;
    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;

    const CabinState* state;
    // Called after every change of visibility (the cabin picture is opaque while it shows).
    std::function<void()> shownOrHidden;

private:
    StageCache sky { true };
};
} // namespace tonewell::solvane
