/*
 * Draws and edits one slider value as a rotary dial or a vertical level column, with its name
 * above and an optional typed field below. juce::Slider keeps the value and handles dragging,
 * while painting reads the value as a proportion of the slider's length. Switching the column or
 * the field on or off runs resized() again, because the column's drag distance depends on both.
 * Typed text goes from the field through applyTypedText() and valueForText, and textForValue makes
 * the shown text, so the two functions must agree on units.
 */
#include "editor/Knob.h"
#include "editor/DrawnValue.h"

#include "constants/Palette.h"
#include "editor/UiText.h"
#include "editor/VoicingSelector.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
// Angles run clockwise from the top, as in JUCE's arcs, and y grows downwards: angle 0 is straight
// above the centre, a quarter turn is to its right.
juce::Point<float> along (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// Rounded ends reach half the thickness past both angles; butt ends stop exactly at them.
void strokeArc (juce::Graphics& g, juce::Point<float> c, float radius, float from, float to, float thickness, bool roundEnds)
{
    juce::Path arc;
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved,
                                             roundEnds ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt));
}

void dashedFrame (juce::Graphics& g, float w, float h)
{
    // Dashes of 3 with gaps of 2. The half-pixel inset puts the one-pixel lines on whole pixels,
    // so they stay sharp and inside the bounds.
    const float dashes[] = { 3.0f, 2.0f };
    g.drawDashedLine ({ 0.5f, 0.5f, w - 0.5f, 0.5f }, dashes, 2, 1.0f);
    g.drawDashedLine ({ w - 0.5f, 0.5f, w - 0.5f, h - 0.5f }, dashes, 2, 1.0f);
    g.drawDashedLine ({ w - 0.5f, h - 0.5f, 0.5f, h - 0.5f }, dashes, 2, 1.0f);
    g.drawDashedLine ({ 0.5f, h - 0.5f, 0.5f, 0.5f }, dashes, 2, 1.0f);
}
} // namespace

void drawLevelColumn (juce::Graphics& g, juce::Colour colour, bool highlighted, juce::Point<float> position, juce::Point<float> size,
                      float level)
{
    const float x = position.x;
    const float y = position.y;
    const float width = size.x;
    const float height = size.y;
    const float cx = x + width / 2.0f;
    const float wc = std::min (width - 4.0f, 30.0f);
    // The thumb is 12 high and centred on the level, so its travel leaves 6 free at each end. At y
    // = 0 and height 112 the travel is 100, and level 0.25 puts the centre ft at 6 + 100 - 25 =
    // 81.
    const float f = std::max (height - 12.0f, 0.0f);
    const float l = drawnValue (level, 0.0f, 1.0f, 0.0f);
    const float ft = y + 6.0f + f - l * f;

    g.setColour (theme::bezel);
    g.fillRoundedRectangle (cx - 5.0f, y, 10.0f, height, 5.0f);
    const float bottom = y + 2.0f + std::max (height - 4.0f, 0.0f);
    g.setColour (theme::scaledAlpha (colour, 0.55f));
    g.fillRoundedRectangle (cx - 3.0f, ft, 6.0f, std::max (bottom - ft, 0.0f), 3.0f);
    g.setColour (juce::Colour (0x739778ffu));
    g.drawRoundedRectangle (cx - 4.5f, y + 0.5f, 9.0f, std::max (height - 1.0f, 0.0f), 5.0f, 1.2f);
    g.setColour (theme::hair2);
    // Five marks at the quarters of the same travel, so the thumb's centre line meets them exactly
    // at 0, 0.25, 0.5, 0.75 and 1.
    for (int k = 0; k <= 4; ++k)
        g.fillRect (juce::Rectangle<float> (cx - 9.0f, y + 6.0f + f - static_cast<float> (k) * f / 4.0f - 0.5f, 18.0f, 1.0f));

    // From here on the thumb: its shadow first, one pixel larger and lower, then the body over it.
    const float hy = ft - 6.0f;
    g.setColour (juce::Colour (0x73000000u));
    g.fillRoundedRectangle (cx - wc / 2.0f - 1.0f, hy + 1.0f, wc + 2.0f, 14.0f, 7.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2a38u), 0.0f, hy, juce::Colour (0xff111018u), 0.0f, hy + 12.0f, false));
    g.fillRoundedRectangle (cx - wc / 2.0f, hy, wc, 12.0f, 6.0f);
    g.setColour (highlighted ? theme::scaledAlpha (colour, 0.8f) : theme::hair2);
    g.drawRoundedRectangle (cx - wc / 2.0f + 0.5f, hy + 0.5f, wc - 1.0f, 11.0f, 6.0f, 1.0f);
    g.setColour (highlighted ? colour.brighter (0.3f) : colour);
    // 1.5 high from hy + 5.25, so its middle is hy + 6, which is ft, the level itself.
    g.fillRect (juce::Rectangle<float> (cx - (wc - 10.0f) / 2.0f, hy + 5.25f, wc - 10.0f, 1.5f));
}

Knob::Knob (juce::String knobName, juce::Colour knobColour, int stepCount)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), name (std::move (knobName)), colour (knobColour),
      steps (stepCount)
{
    // The last argument stops the dial at its ends, so a drag cannot jump from maximum to minimum.
    setRotaryParameters (startAngle, endAngle, true);
    setVelocityBasedMode (false);
    textForValue = [] (double v) { return juce::String (v, 1); };
    // Drops everything but digits, signs and points, so a typed unit does no harm: "-3.5 dB" reads
    // as -3.5.
    valueForText = [] (const juce::String& text) { return text.retainCharacters ("+-.0123456789").getDoubleValue(); };
    // Added without being made visible; setShowValueField() shows it.
    addChildComponent (valueField);
}

Knob::~Knob()
{
    valueForText = nullptr;
    textForValue = nullptr;
}

void Knob::setColumn (bool on)
{
    column = on;
    setSliderStyle (on ? juce::Slider::LinearVertical : juce::Slider::RotaryVerticalDrag);
    // A press on the column does not move the value to the mouse. Drags are relative instead,
    // which is when JUCE applies the drag sensitivity that resized() sets.
    setSliderSnapsToMousePosition (! on);
    // The column lights its thumb under the mouse and needs a repaint on entry and exit; the dial
    // looks the same either way.
    setRepaintsOnMouseActivity (on);
    resized();
    repaint();
}

void Knob::setShowValueField (bool on)
{
    showValueField = on;
    valueField.setVisible (on);
    resized();
    repaint();
}

void Knob::setSteps (int count)
{
    if (count == steps)
        return;
    steps = count;
    repaint();
}

double Knob::snapValue (double attempted, juce::Slider::DragMode)
{
    // Fewer than two steps have no spacing, and steps - 1 would make the division below one by
    // zero.
    if (! snapToSteps || steps < 2)
        return attempted;
    const double lo = getMinimum();
    const double hi = getMaximum();
    const double step = (hi - lo) / (steps - 1);
    // With a range of 0 to 10 and 5 steps the spacing is 2.5, so 6 becomes round (2.4) x 2.5 = 5.
    // The clamp catches rounding that lands just past an end.
    return std::clamp (lo + std::round ((attempted - lo) / step) * step, lo, hi);
}

void Knob::applyTypedText (const juce::String& typed)
{
    // Text without a digit would read as 0, so an emptied field leaves the value as it was.
    if (! typed.containsAnyOf ("0123456789"))
        return;
    setValue (valueForText (typed), juce::sendNotificationSync);
}

void Knob::resized()
{
    juce::Slider::resized();
    const int w = getWidth();
    const int h = getHeight();
    valueField.setBounds (0, h - std::min (h, 16), w, std::min (h, 16));
    if (column)
    {
        int avail = h - std::min (h, nameHeight);
        if (showValueField)
            avail -= std::min (avail, 16 - valueBandTrim);
        // The drag distance for the full range equals the thumb's travel, so the thumb keeps pace
        // with the mouse: 120 available less 8 for the gaps in paint() and 12 for the thumb gives
        // 100 pixels. These numbers must follow paint() and drawLevelColumn(). The result is at
        // least 1, as a distance of zero cannot be divided by.
        setMouseDragSensitivity (std::max (1, static_cast<int> (std::lround (std::max (std::max (avail - 8, 0) - 12, 0)))));
    }
}

std::pair<float, float> Knob::fittedName (float width) const
{
    const auto text = name.toUpperCase();
    const float room = width - 0.6f * nameFontHeight;
    float height = nameFontHeight, tracking = nameTracking;
    // A long name first loses letter spacing, down to 0.04, and only then size, in half steps down
    // to about 8. Both floors end their loops even when the name is still too wide.
    while (tracking > 0.04f && ui::textWidth (text, ui::font (height), tracking) > room)
        tracking = std::max (0.04f, tracking - 0.01f);
    while (height > 8.0f && ui::textWidth (text, ui::font (height), tracking) > room)
        height -= 0.5f;
    return { height, tracking };
}

void Knob::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float nh = std::min (h, static_cast<float> (nameHeight));
    g.setColour (theme::txDim);
    const auto [nameFont, tracking] = fittedName (w);
    ui::drawText (g, name.toUpperCase(), ui::font (nameFont), juce::Justification::centred, { 0.0f, 0.0f, w, nh }, tracking);

    // The height left for the dial or column. resized() takes off the same bands and has to stay
    // in step with this.
    float u = h - nh;
    if (showValueField)
        u -= std::min (u, static_cast<float> (16 - valueBandTrim));

    if (column)
    {
        const float p = static_cast<float> (valueToProportionOfLength (getValue()));
        drawLevelColumn (g, colour, isMouseOverOrDragging (false), { 0.0f, nh + 4.0f }, { std::max (w, 0.0f), std::max (u - 8.0f, 0.0f) }, p);
        return;
    }
    paintDial (g, nh, u);
}

void Knob::paintDial (juce::Graphics& g, float nh, float u)
{
    const float w = static_cast<float> (getWidth());
    const float side = std::max (std::min (u, w), 0.0f);
    // Cast to whole numbers so that the centre falls on a whole pixel: a width of 75 gives 37.
    const juce::Point<float> c (static_cast<float> (static_cast<int> (w) / 2), static_cast<float> (static_cast<int> (u) / 2) + nh);
    const float radius = 0.42f * side;
    const float p = drawnValue (static_cast<float> (valueToProportionOfLength (getValue())), 0.0f, 1.0f, 0.0f);
    const float a = startAngle + (endAngle - startAngle) * p;
    // Back from the angle to a share of the sweep, 0 to 1, which the gradient slices and the
    // pointer colour use.
    const float t = (a - startAngle) / (endAngle - startAngle);

    if (steps >= 2)
        for (int i = 0; i < steps; ++i)
        {
            // Divided by steps - 1 so that the first and last marks sit on the two ends of the
            // arc.
            const float theta = startAngle + static_cast<float> (i) * (endAngle - startAngle) / static_cast<float> (steps - 1);
            // The small allowance keeps the mark at the current value lit when the two angles
            // differ by float rounding.
            g.setColour (theta <= a + 0.0001f ? colour.withAlpha (static_cast<juce::uint8> (0xbf)) : theme::hair2);
            g.drawLine (juce::Line<float> (along (c, radius + 0.045f * side, theta), along (c, radius + 0.095f * side, theta)), 0.018f * side);
        }

    g.setColour (theme::hair2);
    strokeArc (g, c, radius, startAngle, endAngle, 0.055f * side, true);

    // At the minimum nothing is drawn, since the rounded ends would leave a dot of colour.
    if (a > startAngle)
    {
        if (! gradientArc)
        {
            g.setColour (colour);
            strokeArc (g, c, radius, startAngle, a, 0.055f * side, true);
        }
        else
        {
            const float sweep = endAngle - startAngle;
            // The colour has to change along the arc, so it is drawn in up to 72 slices, each in
            // the colour at its middle. At t = 0.51 the last slice is number 36, cut from 0.514 to
            // 0.51 by the min below.
            for (int i = 0; i < 72 && static_cast<float> (i) / 72.0f < t; ++i)
            {
                const float from = static_cast<float> (i) / 72.0f;
                const float to = std::min (static_cast<float> (i + 1) / 72.0f, t);
                g.setColour (voicingColourAt ((from + to) / 2.0f));
                // Butt ends keep a slice's colour out of its neighbours, and the overlap of 0.01
                // radians at each side hides the seams.
                strokeArc (g, c, radius, startAngle + from * sweep - 0.01f, startAngle + to * sweep + 0.01f, 0.055f * side, false);
            }
            // The slices have no rounded ends, so two very short arcs add them at the start and at
            // the value, to match the plain arc.
            for (float at : { 0.0f, t })
            {
                g.setColour (voicingColourAt (at));
                strokeArc (g, c, radius, startAngle + at * sweep - 0.002f, startAngle + at * sweep + 0.002f, 0.055f * side, true);
            }
        }
    }

    const float r = 0.33f * side;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff23222du), 0.0f, c.y - r, juce::Colour (0xff0e0e14u), 0.0f, c.y + r, false));
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    g.setColour (theme::hair2);
    g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.0f);

    g.setColour (gradientArc ? voicingColourAt (t).brighter (0.15f) : colour.brighter (0.3f));
    // The pointer runs from 0.55 to 0.94 of the cap's radius, which keeps it inside the rim and
    // clear of the middle.
    g.drawLine (juce::Line<float> (along (c, 0.55f * r, a), along (c, 0.94f * r, a)), 0.035f * side);

    // The value appears in the middle when there is no field below to show it, or when
    // showCentreValue asks for both.
    if (! showValueField || showCentreValue)
    {
        g.setColour (juce::Colour (0xfff6f4fdu));
        ui::drawText (g, textForValue (getValue()), ui::font (0.19f * side), juce::Justification::centred,
                      { c.x - r, c.y - r, 2.0f * r, 2.0f * r }, 0.01f);
    }
}

Knob::ValueField::ValueField (Knob& owner) : knob (owner)
{
    // One click opens the editor, and losing the focus keeps what was typed.
    setEditable (true, false, false);
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    setRepaintsOnMouseActivity (true);
    setFont (ui::font (13.0f));
    setJustificationType (juce::Justification::centred);
    onTextChange = [this] {
        const auto typed = getText();
        // The label is kept empty, because paint() draws the value from the knob. JUCE reports an
        // edit only when the text differs from the label's, so leftover text would also make
        // typing the same value again go unnoticed. No notification here, or this callback would
        // call itself.
        setText ({}, juce::dontSendNotification);
        knob.applyTypedText (typed);
        // Refused text or an unchanged value may cause no repaint by itself.
        knob.repaint();
    };
}

void Knob::ValueField::paint (juce::Graphics& g)
{
    if (isBeingEdited())
        return;
    g.setColour (isMouseOver() ? theme::tx : theme::txDim);
    ui::drawText (g, knob.textForValue (knob.getValue()), ui::font (13.0f), juce::Justification::centred, getLocalBounds().toFloat(), 0.04f);
}

void Knob::ValueField::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children because the open editor is one and would cover a frame drawn in
    // paint().
    if (! isBeingEdited())
        return;
    g.setColour (knob.colour);
    dashedFrame (g, static_cast<float> (getWidth()), static_cast<float> (getHeight()));
}

void Knob::ValueField::editorShown (juce::TextEditor* editor)
{
    editor->setBorder ({});
    editor->setIndents (0, 0);
    editor->setJustification (juce::Justification::centred);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::highlightColourId, knob.colour.withAlpha (static_cast<juce::uint8> (0x66)));
    editor->setColour (juce::TextEditor::textColourId, theme::tx);
    editor->setColour (juce::TextEditor::backgroundColourId, theme::bezel);
    // The label's own text is empty, so the editor gets the shown value here. Selecting comes
    // after that, so that the first key typed replaces all of it.
    editor->setText (knob.textForValue (knob.getValue()), false);
    editor->selectAll();
}
} // namespace tonewell
