#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tonewell
{
// The brand block at the left of the top bar: the maker's logo, the product emblem, and in
// the upper text row the product name and byline. Logo with emblem and the texts are two
// hot areas that open the product page; everything else of the block lets clicks through
// to the bar behind it. Message thread only.
class TwoLineBrand : public juce::Component
{
public:
    TwoLineBrand();

    // Left edge of the text column: 0.86 h + (6 + h) + 14.
    float textColumnLeft() const;
    // The width the block needs at its height: text column, name, 14 px, byline, 8 px.
    float preferredWidth() const;
    // The emblem's square (side 0.86 h) beside the logo square.
    juce::Rectangle<float> emblemBounds() const;
    // Whether a point lies in the logo and emblem area or in the text area.
    bool inHotArea (juce::Point<float> p) const;
    bool isHovered() const noexcept { return hover; }

    // Draws the emblem in a size x size square centred on (x, y); also the about panel's mark.
    static void drawEmblem (juce::Graphics& g, juce::Point<float> centre, float size, bool lit, bool bass);

    juce::Font nameFont() const;
    juce::Font bylineFont() const;

    bool hitTest (int x, int y) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    int textRowHeight = 34;
    float nameHeight = 26.0f;
    float bylineHeight = 16.0f;
    bool bass = false;
    std::unique_ptr<juce::Drawable> logo;
    juce::Typeface::Ptr typeface;
    juce::String name;
    juce::String link;
    juce::String byline;

    // Opens the link; by default in the desktop's browser, https addresses only. Tests
    // replace it.
    std::function<void (const juce::String&)> openLink;

private:
    void followMouse (juce::Point<float> p);
    void setHover (bool isHover);

    bool hover = false;
};
} // namespace tonewell
