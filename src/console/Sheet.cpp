/*
 * Centres its content on a painted card and turns a click off that card, or a bare Escape, into a
 * call of `onClose`. It never closes itself. Both a resize of the sheet and one of the content
 * lead back to the same centring, so card and content stay aligned.
 */
#include "console/Sheet.h"

#include "face/FaceColours.h"

namespace tonewell::face
{
namespace
{
const juce::Colour ground (0x38000000u);
const juce::Colour cardFill (0xff0b0a12u);
const juce::Colour outline = colours::violet.withAlpha ((juce::uint8) 0xb2);
constexpr float corner = 8.0f;
} // namespace

Sheet::Sheet (std::unique_ptr<juce::Component> shown) : content (std::move (shown))
{
    setWantsKeyboardFocus (true);
    if (content != nullptr)
        addAndMakeVisible (*content);
}

Sheet::~Sheet() = default;

juce::Rectangle<int> Sheet::card() const
{
    const int cw = content != nullptr ? content->getWidth() : 0;
    const int ch = content != nullptr ? content->getHeight() : 0;
    const int pw = cw + 2 * margin, ph = ch + 2 * margin;
    // Content of 400 x 300 in a sheet of 1000 x 700 gives a card of 424 x 324 at (288, 188) with
    // the content at (300, 200). Without content the card is 24 x 24.
    return { (getWidth() - pw) / 2, (getHeight() - ph) / 2, pw, ph };
}

void Sheet::centreContent()
{
    if (content != nullptr)
        content->setTopLeftPosition ((getWidth() - content->getWidth()) / 2, (getHeight() - content->getHeight()) / 2);
}

void Sheet::askToClose()
{
    if (onClose)
        onClose();
}

void Sheet::mouseDown (const juce::MouseEvent& e)
{
    if (! card().contains (e.getPosition()))
        askToClose();
}

void Sheet::paint (juce::Graphics& g)
{
    g.fillAll (ground);
    const auto panel = card().toFloat();
    g.setColour (cardFill);
    g.fillRoundedRectangle (panel, corner);
    g.setColour (outline);
    // The stroke is centred on its path, so insetting by half its 1.2 width keeps it inside the
    // card.
    g.drawRoundedRectangle (panel.getX() + 0.6f, panel.getY() + 0.6f, std::max (0.0f, panel.getWidth() - 1.2f),
                            std::max (0.0f, panel.getHeight() - 1.2f), corner, 1.2f);
}

bool Sheet::keyPressed (const juce::KeyPress& key)
{
    const auto held = key.getModifiers();
    const bool plain = ! held.isShiftDown() && ! held.isCtrlDown() && ! held.isAltDown() && ! held.isCommandDown();
    if (key.getKeyCode() != juce::KeyPress::escapeKey || ! plain)
        return false;
    askToClose();
    return true;
}

void Sheet::resized()
{
    centreContent();
}

void Sheet::childBoundsChanged (juce::Component*)
{
    // Moving the content calls back here once more; the second pass sets the same position, so it
    // ends there.
    centreContent();
    repaint();
}
} // namespace tonewell::face
