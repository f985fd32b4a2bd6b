/*
 * Wires the chorus parameters to two rails and a picture and lays them out side by side. Clicks on
 * the children and on the block itself all end in openStationMenu, which hands over to the shared
 * menu code. The rails share one gesture handler.
 */
#include "editor/ChorusBlock.h"

#include "constants/Palette.h"
#include "editor/BlockMenus.h"
#include "editor/ProcessorBindings.h"
#include "processor/ProcessorFace.h"

#include <algorithm>

namespace tonewell
{
ChorusBlock::ChorusBlock (ProcessorFace& processor)
    : BlockFrame ("CHORUS", 1), state (processor.getParameterTree()),
      mixRail (parameterOf (processor, "chorus"), &parameterOf (processor, "chorus_on"), 0.0f, 1.0f, false),
      rateRail (parameterOf (processor, "chorus_rate_hz"), nullptr, 0.1f, 5.0f, false), picture (processor)
{
    shieldWhenOff = false;

    // A drag, a typed value or a reset on either rail is one undo step.
    auto bracket = workspaceGesture (processor.getWorkspace());
    bass::asBassAmount (mixRail, "MIX");
    mixRail.setTooltip ("MIX: WET/DRY");
    mixRail.onDragState = bracket;

    rateRail.setColumnLook ("RATE", theme::violet, true);
    rateRail.preferredWidth = 46;
    rateRail.valueText = rateText;
    rateRail.typingScale = 1.0f;
    rateRail.typingDecimals = 1;
    rateRail.logScale = true;
    rateRail.setTooltip ("RATE");
    rateRail.onDragState = bracket;

    addAndMakeVisible (mixRail);
    addAndMakeVisible (picture);
    addAndMakeVisible (rateRail);

    auto menu = [this] (juce::Point<int>) { openStationMenu(); };
    picture.onClick = menu;
    rateRail.onClick = menu;
    mixRail.onClick = menu;

    attachPower (parameterOf (processor, "chorus_on"));
    dimWhenIdle (picture, parameterOf (processor, "chorus"));
}

// This callback captures the block, so it is dropped before the members are destroyed.
ChorusBlock::~ChorusBlock()
{
    picture.onClick = nullptr;
}

// The switch at 9.95 avoids "10.0 Hz": 9.94 reads "9.9 Hz" and 9.96 reads "10 Hz".
juce::String ChorusBlock::rateText (float hz)
{
    return (hz < 9.95f ? juce::String (hz, 1) : juce::String (juce::roundToInt (hz))) + " Hz";
}

void ChorusBlock::openStationMenu()
{
    bass::open (state, this, "CHORUS");
}

void ChorusBlock::mouseDown (const juce::MouseEvent&)
{
    openStationMenu();
}

// The rails take their width first and the picture gets the rest. With W 200, m 50 and a rate rail
// of 46, the picture is 84 wide between two gaps of 10. At W 60 the rate rail and picture shrink
// to zero.
void ChorusBlock::layoutBody (juce::Rectangle<int> body)
{
    const int X = body.getX();
    const int Y = body.getY();
    const int W = body.getWidth();
    const int H = body.getHeight();
    const int m = std::min (W, mixRail.preferredWidth);
    mixRail.setBounds (X, Y, m, H);
    const int e = W - m;
    const int g = std::min (e, 10);
    const int r = std::min (rateRail.preferredWidth, e - g);
    rateRail.setBounds (X + W - r, Y, r, H);
    picture.setBounds (X + m + g, Y, e - g - r - std::min (e - g - r, 10), H);
}
} // namespace tonewell
