#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// A caption and a value in the face's lettering that can be clicked, dragged vertically
// (after 4 units), wheeled and flashed. Message thread.
class Legend : public juce::Component
{
public:
    explicit Legend (float height);
    ~Legend() override;

    juce::Colour ink { 0xffc9b8f5 };
    juce::Colour valueInk { 0xffece9f6 };
    juce::Colour highlight; // copy 1 unit below; alpha 0 = absent
    juce::Colour shadow;    // copy 1 unit above; alpha 0 = absent
    float weight = 0.0f;
    bool upperCase = true;
    bool leftAligned = false;
    bool squeeze = false;
    std::function<void()> onClick, onDoubleClick, onDragStart, onDragEnd;
    std::function<void (float)> onDrag; // vertical movement in screen units, up positive
    std::function<void (bool)> onHover;
    const float height;
    juce::String caption;
    juce::String valueText;
    bool dot = false;
    std::function<double()> clock; // milliseconds; the high-resolution counter when empty

    struct Layout
    {
        juce::String caption, value;
        juce::Font captionFont, valueFont;
        float captionWidth = 0.0f, valueWidth = 0.0f, gap = 0.0f, total = 0.0f;
    };
    Layout layout() const;
    float naturalWidth() const { return layout().total; }

    // Flashed colours for 110 ms; repaints again 120 ms later to end the flash.
    void flash();
    bool isFlashing() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    double now() const;
    void paintLetters (juce::Graphics& g, bool hovered, bool flashing);
    juce::String lookKey (bool hovered, bool flashing) const;

    // At one pixel a unit the outlined letters are drawn once into this image and copied on
    // later paints until anything they show changes.
    juce::Image letters;
    juce::String lettersKey;

    bool dragging = false;
    int lastScreenY = 0;
    double flashUntil = 0.0;
};
} // namespace tonewell::face
