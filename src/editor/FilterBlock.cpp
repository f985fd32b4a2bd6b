/*
 * Builds the envelope block from two rails and the filter picture, ties them to the processor's
 * parameters and shares the width among them. The rails' drags are bracketed through the
 * workspace. A click on a rail, a press the picture passes on and a press on the block itself all
 * end in the same station menu. The rails' preferred widths have to be set before layout, which
 * reads them.
 */
#include "editor/FilterBlock.h"

#include "constants/Palette.h"
#include "editor/BlockMenus.h"
#include "editor/ProcessorBindings.h"
#include "editor/UiText.h"
#include "processor/ProcessorFace.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
FilterBlock::FilterBlock (ProcessorFace& processor)
    : BlockFrame ("ENVELOPE", 1), state (processor.getParameterTree()),
      mixRail (parameterOf (processor, "filter"), &parameterOf (processor, "filter_on"), 0.0f, 1.0f, false),
      releaseRail (parameterOf (processor, "filter_release_ms"), nullptr, 30.0f, 1000.0f, false), curve (processor)
{
    shieldWhenOff = false;

    // A drag, a typed value or a reset on either rail is one undo step.
    auto bracket = workspaceGesture (processor.getWorkspace());
    bass::asBassAmount (mixRail, "MIX");
    mixRail.setTooltip ("MIX: WET/DRY");
    mixRail.onDragState = bracket;

    releaseRail.setColumnLook ("RELEASE", theme::violet, true);
    releaseRail.valueText = [] (float ms) { return juce::String (juce::roundToInt (ms)) + " ms"; };
    releaseRail.typingDecimals = 0;
    releaseRail.typingScale = 1.0f;
    releaseRail.logScale = true;
    const auto font = ui::font (13.0f);
    const float wider = std::max (ui::textWidth ("RELEASE", font, 0.0f), ui::textWidth ("1000 ms", font, 0.0f));
    releaseRail.preferredWidth = releaseWidthFor (static_cast<int> (std::ceil (wider)));
    releaseRail.setTooltip ("RELEASE");
    releaseRail.onDragState = bracket;

    addAndMakeVisible (mixRail);
    addAndMakeVisible (curve);
    addAndMakeVisible (releaseRail);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    auto menu = [this] (juce::Point<int>) { openStationMenu(); };
    curve.onRightClick = menu;
    releaseRail.onClick = menu;
    mixRail.onClick = menu;

    attachPower (parameterOf (processor, "filter_on"));
    dimWhenIdle (curve, parameterOf (processor, "filter"));
}

FilterBlock::~FilterBlock()
{
    curve.onRightClick = nullptr;
}

int FilterBlock::releaseWidthFor (int textWidth)
{
    // Short texts get a floor of 46 px, and from 45 px on the rail is the text plus 2: 44 gives
    // 46, 45 gives 47.
    return textWidth < 45 ? 46 : textWidth + 2;
}

void FilterBlock::openStationMenu()
{
    bass::open (state, this, "ENVELOPE");
}

void FilterBlock::mouseDown (const juce::MouseEvent&)
{
    openStationMenu();
}

void FilterBlock::layoutBody (juce::Rectangle<int> body)
{
    const int X = body.getX();
    const int Y = body.getY();
    const int W = body.getWidth();
    const int H = body.getHeight();
    // MIX takes its width first, then the gap, then RELEASE, and the picture gets what is left.
    // With W = 200 and rails of 46 and 60, RELEASE starts at 140 and the picture runs from 56 to
    // 130, 10 px clear of both.
    const int m = std::min (W, mixRail.preferredWidth);
    mixRail.setBounds (X, Y, m, H);
    const int e = W - m;
    const int gap = std::min (e, 10);
    const int r = std::max (std::min (releaseRail.preferredWidth, e - gap), 0);
    releaseRail.setBounds (X + W - r, Y, r, H);
    const int rest = e - gap - r;
    curve.setBounds (X + m + gap, Y, std::max (rest - std::min (rest, 10), 0), H);
}
} // namespace tonewell
