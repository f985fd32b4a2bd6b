#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace tonewell
{
// The blue-to-red level scale of voicings, characters and types (also the knobs' gradient arc).
const juce::ColourGradient& voicingGradient();
// The scale's colour of a level 0..4 (clamped).
juce::Colour voicingColour (int level);
// The scale's colour at x in 0..1 (clamped).
juce::Colour voicingColourAt (float x);

// A small header widget that shows the chosen entry of a short list, coloured by the
// entry's level, and opens a menu of all entries on a click. It never writes a parameter
// itself: the owner keeps `selected` in step and acts in `onChange`. Message thread.
class VoicingSelector : public juce::Component
{
public:
    struct Item
    {
        juce::String name;
        int level = 0;
        bool separator = false; // a separator before this entry (never before the first)
    };

    VoicingSelector() = default;
    ~VoicingSelector() override;

    // Width the widget wants for its current text.
    int idealWidth() const;
    // The text as drawn in a text area of `available` pixels, and its font height.
    std::pair<juce::String, float> fittedText (float available) const;
    // The letter tracking that text at `height` is drawn with in `available` pixels: the
    // selector's own, closed up towards `minimumTracking` while the text is too wide.
    float fittedTracking (const juce::String& text, float height, float available) const;
    static constexpr float minimumTracking = 0.04f;
    juce::Colour widgetColour() const;
    juce::Colour itemColour (int index) const;
    // The menu of all entries (ids index + 1; names as given).
    juce::PopupMenu buildMenu() const;
    // A pick from the menu: id k >= 1 selects entry k - 1; 0 changes nothing.
    void choose (int id);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void (int)> onChange;
    std::function<void()> onClick;
    float fontHeight = 8.0f;
    float tracking = 0.04f;
    bool boxed = true;
    bool menuEnabled = true;
    std::optional<juce::Colour> fixedColour;
    std::vector<Item> items;
    int selected = 0;

private:
    juce::String shownName() const;
    bool hovered = false;
};
} // namespace tonewell
