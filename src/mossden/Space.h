#pragma once

#include "mossden/StarField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace tonewell::mossden
{
// Where an image can show: its 8-pixel tiles holding any pixel that is not clear, grown by
// one tile and, on the image's edges, a few pixels past them; a path in image pixels (an
// image without alpha shows everywhere). Clipping the image's nearest-pixel draw at 2x or
// more to it cuts nothing away (the clip's soft edge lies over clear pixels only) and skips
// the clear stretches; the renderer then steps its samples along shorter spans, so a rare
// pixel takes its neighbour's colour.
juce::Path reachOf (const juce::Image& image);

// The CPU sky: the star field drawn with the 2-D graphics API behind the cockpit glass,
// stepped on the display's vertical blank while visible. Clicks pass through to the editor.
// Message thread.
class Space : public juce::Component
{
public:
    Space();
    ~Space() override;

    // Written by the editor's lever and steer callbacks; the tick reads them.
    float flight = 0, steer = 0;
    // The windshield in the component's coordinates; empty: the whole component.
    juce::Rectangle<float> window { 0, 31, 1368, 210 };
    StarField field;
    TickClock ticks;
    // Seconds of a monotonic clock; tests may replace it.
    std::function<double()> clock;

    // One vertical-blank step: advances and repaints while visible.
    void tick();
    // Stops the vertical-blank callbacks (before the editor takes the sky apart).
    void detachVBlank();

    void paint (juce::Graphics& g) override;

private:
    // The backdrop gradient and the speed glow change only with the steer's shift, the speed
    // and the size: each is kept as an image at the screen's pixel density and blitted while
    // its inputs hold, instead of being computed per pixel on every frame.
    struct Layer
    {
        juce::Image image;
        float scale = 0, shift = 0, v = -1;
        int width = 0, height = 0;
        bool matches (float s, float sh, float vv, int w, int h) const
        {
            return image.isValid() && scale == s && shift == sh && v == vv && width == w && height == h;
        }
    };
    void paintBackdrop (juce::Graphics& g, juce::Rectangle<float> scene, float shift);
    void paintGlow (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Rectangle<float> scene, float shift, float v, bool upright);
    // Each nebula image's reach, made on first use: a nebula's draw is clipped to it.
    const juce::Path& reachOf (int image);
    std::array<juce::Path, 3> reach;
    std::array<bool, 3> reachMade {};
    Layer backdrop, glow;
    float lastGlowShift = 0, lastGlowV = -1;

    std::unique_ptr<juce::VBlankAttachment> vblank;
};
} // namespace tonewell::mossden
