#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace tonewell
{
// The rotary control of the strip's blocks: name above, a dial with track and value arcs,
// optional step ticks, a body with a pointer and the value in its middle, and an optional
// typed-value field under the dial. It can be switched into a vertical column fader.
// Owners bind it to a parameter with a PolledSliderAttachment. Message thread.
class Knob : public juce::Slider
{
public:
    Knob (juce::String name, juce::Colour colour, int steps);
    ~Knob() override;

    void setColumn (bool on);
    bool isColumn() const noexcept { return column; }
    void setShowValueField (bool on);
    // The number of tick marks (and snap positions while `snapToSteps`); repaints on a change.
    void setSteps (int count);
    int getSteps() const noexcept { return steps; }
    bool showsValueField() const noexcept { return showValueField; }

    // Lands a drag on the step positions while `snapToSteps` (with at least two steps).
    double snapValue (double attemptedValue, juce::Slider::DragMode mode) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Reads typed text: only "+-.0123456789" count; text without a digit changes nothing.
    void applyTypedText (const juce::String& typed);

    juce::Label& getValueField() noexcept { return valueField; }
    const juce::String& getKnobName() const noexcept { return name; }
    juce::Colour getColour() const noexcept { return colour; }
    // The name's font height and tracking as drawn in a knob `width` wide: a name wider than
    // the knob less a margin at each side closes its letters up, then gets smaller, so that
    // neighbouring names stay apart.
    std::pair<float, float> fittedName (float width) const;

    bool showCentreValue = true;
    int valueBandTrim = 0;
    std::function<double (const juce::String&)> valueForText;
    bool snapToSteps = false;
    bool gradientArc = false;
    std::function<juce::String (double)> textForValue;
    float nameFontHeight = 8.0f;
    float nameTracking = 0.15f;
    int nameHeight = 11;
    float startAngle = 5.0f * juce::MathConstants<float>::pi / 4.0f;
    float endAngle = 11.0f * juce::MathConstants<float>::pi / 4.0f;

private:
    class ValueField : public juce::Label
    {
    public:
        explicit ValueField (Knob& owner);
        void paint (juce::Graphics& g) override;
        void paintOverChildren (juce::Graphics& g) override;
        void editorShown (juce::TextEditor* editor) override;

    private:
        Knob& knob;
    };

    void paintDial (juce::Graphics& g, float nh, float u);

    juce::String name;
    juce::Colour colour;
    int steps;
    bool column = false;
    bool showValueField = false;
    ValueField valueField { *this };
};

// The column fader of knobs and rails: track, fill to `level` (0..1, clamped), five ticks and
// a handle.
void drawLevelColumn (juce::Graphics& g, juce::Colour colour, bool highlighted, juce::Point<float> position,
                      juce::Point<float> size, float level);
} // namespace tonewell
