/*
 * Draws the current ratio in a rounded box and, on a plain click, opens a menu whose pick is
 * written back as a single ratio edit. buildList numbers the items from 1, openList passes the
 * chosen number to choose, and choose brackets setRatio between beginRatioEdit and endRatioEdit.
 * The attachment repaints the box when the ratio parameter changes, so choose does not repaint.
 */
#include "editor/CompRatioCombo.h"

#include "constants/Palette.h"
#include "editor/BlockFrame.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
CompRatioCombo::CompRatioCombo (ProcessorFace& processor)
{
    params.bind (processor);
    if (params.ratio != nullptr)
        ratioAttachment = std::make_unique<PolledAttachment> (*params.ratio, [this] (float) { repaint(); });
}

CompRatioCombo::~CompRatioCombo()
{
    ratioAttachment.reset();
}

juce::PopupMenu CompRatioCombo::buildList() const
{
    // Ticks the first ratio within 0.005 of the parameter, so small float error from the
    // normalised value does not lose the tick; a value between the listed ratios ticks nothing.
    const float current = params.value (params.ratio, 0.0f);
    int ticked = -1;
    for (size_t i = 0; i < compRatios.size() && ticked < 0; ++i)
        if (std::abs (compRatios[i] - current) <= 0.005f)
            ticked = static_cast<int> (i);
    juce::PopupMenu menu;
    for (size_t i = 0; i < compRatios.size(); ++i)
        menu.addItem (static_cast<int> (i) + 1, ratioText (compRatios[i]), true, static_cast<int> (i) == ticked);
    return menu;
}

void CompRatioCombo::choose (int id)
{
    // Ids are the list index plus 1 because a dismissed menu reports 0; that 0 and ids past the
    // end return before an edit is begun.
    if (id < 1 || id > static_cast<int> (compRatios.size()))
        return;
    params.beginRatioEdit();
    params.setRatio (std::min (compRatios[static_cast<size_t> (id - 1)], 10.0f));
    params.endRatioEdit();
}

void CompRatioCombo::openList()
{
    // The answer can arrive after the combo has been deleted, hence the safe pointer.
    juce::Component::SafePointer<CompRatioCombo> self (this);
    showMenuHooked (buildList(), juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()), [self] (int result) {
        if (self != nullptr)
            self->choose (result);
    });
}

void CompRatioCombo::mouseMove (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    if (! hovered)
    {
        hovered = true;
        repaint();
    }
}

void CompRatioCombo::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void CompRatioCombo::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
    {
        if (onRightClick)
            onRightClick (e.getScreenPosition());
        return;
    }
    openList();
}

void CompRatioCombo::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (0xff0d0d14u));
    g.fillRoundedRectangle (0.0f, 1.0f, w, h - 2.0f, 5.0f);
    g.setColour (hovered ? theme::orange : theme::orange.withAlpha (static_cast<juce::uint8> (0x73)));
    g.drawRoundedRectangle (0.5f, 1.5f, w - 1.0f, h - 3.0f, 5.0f, 1.0f);
    g.setColour (theme::orange);
    // The right 16 pixels belong to the chevron: at width 60 the text is centred in the first 44.
    ui::drawText (g, ratioText (params.value (params.ratio, 4.0f)), ui::font (13.0f), juce::Justification::centred,
                  { 0.0f, 0.0f, w < 17.0f ? 0.0f : w - 16.0f, h }, 0.02f);
    const float m = std::min (w, 16.0f);
    const float cx = w - m + m / 2.0f;
    const float cy = (h - 2.0f) / 2.0f + 1.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 3.0f, cy - 1.0f);
    chevron.lineTo (cx, cy + 2.0f);
    chevron.lineTo (cx + 3.0f, cy - 1.0f);
    g.strokePath (chevron, juce::PathStrokeType (1.2f));
}
} // namespace tonewell
