#pragma once

#include "dashboard/DashLayout.h"
#include "face/Picture.h"

#include <vector>

namespace tonewell
{
struct ProductSpec;
}

namespace tonewell::brasslark
{
// The dashboard amps' picture: the dashboard art, the emblem, the engraved captions, the
// sockets under the tone knobs, the key row's frame and the tone curves in the cached base;
// the undo and redo arrows, the register letters and the key captions live over it. Stage
// units throughout. Message thread.
class Dashboard : public face::Picture
{
public:
    explicit Dashboard (const ProductSpec& spec);
    ~Dashboard() override;

    juce::Colour ink() const override;
    // At one pixel a unit the base is copied where it is opaque, skipped over the clear glass
    // and blended only along its edge; at any other scale the picture paints as every
    // picture does.
    void paint (juce::Graphics& g) override;
    void paintBase (juce::Graphics& g, float scale) override;
    void paintOverBase (juce::Graphics& g, float scale) override;
    void paintLive (juce::Graphics& g) override;
    juce::Rectangle<int> hole() const override;

    // The stage without the windscreen's glass.
    juce::Path outsideGlass() const;
    // The ink's colour with its alpha raised to at least `floor`.
    juce::Colour inkAt (float floor) const;

    const ProductSpec& spec;
    const DashLayout& layout;

private:
    // Engraving reaches this many units past its box (outline, the copies above and below).
    static constexpr float inkReach = 4.0f;

    void splitBase (const juce::Image& base);
    void buildLive (const juce::Image& base);
    juce::Point<float> holeMark (int i) const;
    void paintHeader (juce::Graphics& g) const;
    static juce::Rectangle<float> captionBox (const face::ConsoleLayout::Key& key);
    void paintCaption (juce::Graphics& g, const face::ConsoleLayout::Key& key) const;
    std::vector<bool> litKeys() const; // per key place of the layout
    static juce::Rectangle<float> groupBox (const face::ConsoleLayout::Group& group);
    void paintGroup (juce::Graphics& g, const face::ConsoleLayout::Group& group) const;
    void caption (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float boxWidth, float height,
                  juce::Colour colour, float squeezeTo = 0.0f) const;

    bool refreshingBase = false;
    juce::Image splitFrom;   // the base the two regions were found in, held
    juce::Image opaqueBase;  // its opaque pixels, RGB
    std::vector<juce::Rectangle<int>> copyRects, blendRects;
    struct Piece
    {
        juce::Image image; // a window on the opaque copy or on the base
        juce::Rectangle<int> at;
    };
    std::vector<Piece> pieces; // the copied ones first, then the blended ones
    // The live layer as last drawn, with the base and the history state it was drawn for.
    std::vector<Piece> livePieces;
    juce::Image liveFrom;
    bool liveUndo = false, liveRedo = false;
    int liveSlot = -1;
    std::vector<bool> liveLit; // the keys' lit flags the lettering was drawn with
};

// Narrows what follows about centre.x when the text is wider than maxWidth in the face font
// at that height and tracking.
void squeezeToWidth (juce::Graphics& g, const juce::String& text, float height, float tracking, float maxWidth,
                     juce::Point<float> centre);
} // namespace tonewell::brasslark
