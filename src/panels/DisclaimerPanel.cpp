/*
 * Attaches a notice card to an editor, lays it out and dismisses it. showOver puts the panel under
 * an editor and tracks its size, and open refills the device table before showing it. All geometry
 * is computed in resized, which leaves card and divider for paint and mouseDown to read.
 * Dismissing only hides the panel, so the same object can be opened again.
 */
#include "panels/DisclaimerPanel.h"

#include "BinaryData.h"
#include "editor/UiText.h"

#include <cmath>

namespace tonewell
{
namespace
{
const juce::Colour scrim { 0xc708080d };
const juce::Colour cardColour { 0xff111119 };
const juce::Colour accentLine { 0x3d9778ff };
const juce::Colour titleColour { 0xffece9f6 };
const juce::Colour noticeColour { 0xffa6a2bd };

juce::Font noticeFont() { return juce::Font (13.0f); }

void setUpView (juce::Viewport& view, juce::Component& content)
{
    view.setScrollBarsShown (true, false, false, false);
    view.setScrollBarThickness (8);
    view.setViewedComponent (&content, false);
}
} // namespace

juce::String DisclaimerPanel::noticeText()
{
    return juce::String::fromUTF8 (BinaryData::disclaimer_txt, BinaryData::disclaimer_txtSize).trim();
}

void DisclaimerPanel::Prose::paint (juce::Graphics& g)
{
    g.setColour (noticeColour);
    g.setFont (noticeFont());
    // A scale of zero selects JUCE's default limit for squeezing text. The spare line of height
    // added in resized gives this call's own line breaking some slack.
    g.drawFittedText (noticeText(), getLocalBounds(), juce::Justification::topLeft, 200, 0.0f);
}

DisclaimerPanel::DisclaimerPanel (const juce::String& productName)
{
    table.productName = productName;
    setUpView (proseView, prose);
    setUpView (tableView, table);
    addAndMakeVisible (proseView);
    addAndMakeVisible (tableView);
    close.onClick = [this] { setVisible (false); };
    addAndMakeVisible (close);
    setWantsKeyboardFocus (true);
    setVisible (false);
}

DisclaimerPanel::~DisclaimerPanel()
{
    // followed is a SafePointer and reads null once the editor is deleted, so a dead component is
    // not touched.
    if (followed != nullptr)
        followed->removeComponentListener (this);
}

void DisclaimerPanel::open()
{
    // Rows hold plain Device pointers, so the layout is redone as soon as the lists are refilled.
    table.rebuildDevices();
    table.relayout();
    setVisible (true);
    toFront (true);
    if (isShowing())
        grabKeyboardFocus();
    // Showing does not change the bounds, so the layout is run by hand to fit the refilled table.
    resized();
}

void DisclaimerPanel::showOver (juce::Component& editor)
{
    if (getParentComponent() != &editor)
        editor.addChildComponent (this);
    if (followed != &editor)
    {
        if (followed != nullptr)
            followed->removeComponentListener (this);
        followed = &editor;
        editor.addComponentListener (this);
    }
    setBounds (editor.getLocalBounds());
    open();
}

void DisclaimerPanel::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    // Bounds are relative to the parent, so a plain move needs nothing. A followed component that
    // no longer holds the panel is ignored.
    if (wasResized && &c == getParentComponent())
        setBounds (c.getLocalBounds());
}

void DisclaimerPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    // The card is at most 760 by 620: a 1000 by 700 editor puts it at x = 120, y = 40, with a
    // content box of 708 by 580 inside.
    const int cw = std::min (W, 800), ch = std::min (H, 660);
    card = { (W - (cw - 40)) / 2, (H - (ch - 40)) / 2, cw - 40, ch - 40 };

    const int left = card.getX() + 26, top = card.getY() + 20;
    const int iw = std::max (cw - 92, 0), ih = std::max (ch - 80, 0);
    close.setBounds (left + iw - std::min (iw, 20), top, std::min (iw, 20), std::min (ih, 20));

    const int wanted = iw - proseView.getScrollBarThickness() - 6;
    prose.textWidth = wanted > 160 ? wanted : 160;
    juce::GlyphArrangement text;
    text.addJustifiedText (noticeFont(), noticeText(), 0.0f, 0.0f, (float) prose.textWidth, juce::Justification::topLeft);
    const float textHeight = text.getNumGlyphs() > 0 ? text.getBoundingBox (0, -1, true).getHeight() : 0.0f;
    prose.setSize (prose.textWidth, (int) std::ceil (textHeight + noticeFont().getHeight()));

    // From here r is the height still free. Each gap takes at most r, so r cannot go negative on a
    // tiny editor.
    const int titleRow = std::min (ih, 20);
    int r = ih - titleRow;
    int y = top + titleRow;
    const int gap = std::min (r, 14);
    y += gap;
    r -= gap;
    // Whole lines only: a notice that scrolls shows no line cut in half at the bottom.
    const float lineHeight = noticeFont().getHeight();
    const int half = r / 2;
    // With half = 200 and a line of 13, 15 lines fit and the height is 195. When not even one line
    // fits, half is used as it is.
    const int proseHeight = half >= lineHeight ? (int) (std::floor ((float) half / lineHeight) * lineHeight) : half;
    proseView.setBounds (left, y, iw, proseHeight);
    y += proseHeight;
    r -= proseHeight;

    const int gap2 = std::min (r, 9);
    y += gap2;
    r -= gap2;
    const int rule = std::min (r, 1);
    divider = { left, y, iw, rule };
    y += rule;
    r -= rule;
    const int gap3 = std::min (r, 9);
    y += gap3;
    r -= gap3;

    table.contentWidth = std::max (iw - tableView.getScrollBarThickness(), 326) - 6;
    table.relayout();
    tableView.setBounds (left, y, iw, r);
}

void DisclaimerPanel::paint (juce::Graphics& g)
{
    g.fillAll (scrim);
    const auto c = card.toFloat();
    g.setColour (cardColour);
    g.fillRoundedRectangle (c, 15.0f);
    g.setColour (accentLine);
    g.drawRoundedRectangle ({ c.getX() + 0.75f, c.getY() + 0.75f, std::max (c.getWidth() - 1.5f, 0.0f), std::max (c.getHeight() - 1.5f, 0.0f) },
                            15.0f, 1.5f);
    g.setColour (titleColour);
    // The insets and title height repeat those in resized and must change with them.
    ui::drawText (g, "DEVICES & TRADEMARKS", ui::font (13.0f), juce::Justification::centredLeft,
                  { c.getX() + 26.0f, c.getY() + 20.0f, std::max (c.getWidth() - 52.0f, 0.0f), std::min (std::max (c.getHeight() - 40.0f, 0.0f), 20.0f) },
                  0.1f);
    g.setColour (accentLine);
    g.fillRect (divider);
}

void DisclaimerPanel::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == this && ! card.contains (e.getPosition()))
        setVisible (false);
}

bool DisclaimerPanel::keyPressed (const juce::KeyPress& key)
{
    const auto held = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier
                      | juce::ModifierKeys::commandModifier;
    // Escape with a modifier held returns false, which lets the key travel on to the parent.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! key.getModifiers().testFlags (held))
    {
        setVisible (false);
        return true;
    }
    return false;
}
} // namespace tonewell
