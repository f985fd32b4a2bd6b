/*
 * Builds the COMP station from its child controls and places them. The constructor styles the
 * rails, brackets their edits as workspace gestures and routes the children's menu clicks to one
 * station menu. The character chooser is tied to its parameter both ways: the attachment's
 * callback moves the selection, and onChange writes through the same attachment. layoutBody hands
 * out the width from the outer edges inward and leaves the remainder to the graph, whose height
 * then sets the heights beside it.
 */
#include "editor/CompBlock.h"

#include "constants/ChoiceLists.h"
#include "constants/Palette.h"
#include "editor/BlockMenus.h"
#include "editor/ProcessorBindings.h"
#include "editor/UiText.h"
#include "processor/ProcessorFace.h"

#include <algorithm>

namespace tonewell
{
namespace bass
{
void asBassRail (GuardRail& rail)
{
    rail.gripFontHeight = 13.0f;
    rail.railColour = theme::orange;
    // Values of 0..1 are shown as 0..100, so 0.35 reads "35"; typingScale has to stay at the same
    // factor.
    rail.valueText = [] (float v) { return juce::String (juce::roundToInt (v * 100.0f)); };
    rail.typingDecimals = 0;
    rail.typingScale = 100.0f;
}
} // namespace bass

CompBlock::CompBlock (ProcessorFace& processor)
    : BlockFrame ("COMP", 1), state (processor.getParameterTree()),
      thresholdRail (parameterOf (processor, "comp_threshold"), &parameterOf (processor, "comp_on"), -48.0f, 0.0f, false),
      mixRail (parameterOf (processor, "comp"), &parameterOf (processor, "comp_on"), 0.0f, 1.0f, false), graph (processor),
      ratioCombo (processor), transfer (processor)
{
    unitLabel.setText ("dB", juce::dontSendNotification);
    unitLabel.setFont (ui::font (13.0f));
    unitLabel.setColour (juce::Label::textColourId, theme::txDim);
    unitLabel.setJustificationType (juce::Justification::centred);
    unitLabel.setBorderSize ({ 0, 0, 0, 0 });
    unitLabel.setInterceptsMouseClicks (false, false);

    bass::asBassAmount (mixRail, "MIX");
    bass::asBassRail (thresholdRail);
    thresholdRail.setTooltip ("THRESHOLD");
    ratioCombo.setTooltip ("RATIO");
    mixRail.setTooltip ("MIX: WET/DRY");
    // Replaces the x 100 scale set by asBassRail: this value is already in dB, and -18 would
    // otherwise read -1800.
    thresholdRail.valueText = [] (float v) { return juce::String (juce::roundToInt (v)); };
    thresholdRail.typingScale = 1.0f;

    // A drag or a typed value on either rail is one undo step.
    auto bracket = workspaceGesture (processor.getWorkspace());
    thresholdRail.onDragState = bracket;
    mixRail.onDragState = bracket;

    for (auto* child : std::initializer_list<juce::Component*> { &unitLabel, &thresholdRail, &graph, &grColumn, &ratioCombo, &transfer,
                                                                 &mixRail, &character })
        addAndMakeVisible (child);

    for (const auto& name : compCharacterChoices)
        character.items.push_back ({ name, 0, false });
    // The items have to be in place first: with an empty list the upper bound would be -1, below
    // the lower one, which std::clamp does not allow.
    character.selected = std::clamp (character.selected, 0, static_cast<int> (character.items.size()) - 1);
    character.fontHeight = 16.0f;
    character.tracking = 0.15f;
    character.boxed = false;
    character.fixedColour = theme::lilac;
    characterAttachment = std::make_unique<PolledAttachment> (parameterOf (processor, "comp_character"), [this] (float v) {
        character.selected = std::clamp (juce::roundToInt (v), 0, static_cast<int> (character.items.size()) - 1);
        character.repaint();
        resized();
    });
    character.onChange = [this] (int index) { characterAttachment->setValueAsCompleteGesture (static_cast<float> (index)); };
    characterAttachment->sendInitialUpdate();

    auto menu = [this] (juce::Point<int>) { openStationMenu(); };
    transfer.onRightClick = menu;
    ratioCombo.onRightClick = menu;
    graph.onRightClick = menu;
    mixRail.onClick = menu;
    thresholdRail.onClick = menu;

    shieldWhenOff = false;
    attachPower (parameterOf (processor, "comp_on"));
    dimWhenIdle (graph, parameterOf (processor, "comp"));
}

CompBlock::~CompBlock()
{
    // The handler dereferences characterAttachment, so it is removed before the attachment is
    // destroyed.
    character.onChange = nullptr;
    characterAttachment.reset();
}

void CompBlock::openStationMenu()
{
    bass::open (state, this, "COMP");
}

void CompBlock::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
        openStationMenu();
}

void CompBlock::layoutBody (juce::Rectangle<int> body)
{
    const int w = getWidth();
    const auto title = titleBounds();
    const int left = showTitle ? title.getRight() : 18;
    const int right = showsPowerButton() ? w - 2 * (powerWidth / 2) - 18 : w - 18;
    const int avail = std::max (right - left - 18, 0);
    const int sw = std::min (character.idealWidth(), avail);
    // Centres the chooser between the title and the power button. With left 80, right 380 and an
    // ideal width of 120, avail is 282 and x is 230 - 141 + 81 = 170, so it spans 170..290.
    character.setBounds ((left + right) / 2 - avail / 2 + (avail - sw) / 2, 1, std::max (sw, 0), headerHeight);
    headerGap = character.getBounds();

    const int X = body.getX();
    const int Y = body.getY();
    const int W = body.getWidth();
    const int H = body.getHeight();
    const int a = std::min (W, 30);
    const int labelH = std::min (H, 21);
    unitLabel.setBounds (X, Y, a, labelH);
    thresholdRail.setBounds (X, Y + labelH, a, H - labelH);

    int rest = W - a;
    // Hands out width until none is left, so the order of calls is the order of priority, and a
    // narrow block loses the graph first. For W = 500 and a 30 px MIX rail the graph keeps 326 px,
    // from X + 40 to X + 366, and the bar follows 6 px later at X + 372.
    auto take = [&rest] (int wanted) {
        const int v = std::max (std::min (rest, wanted), 0);
        rest -= v;
        return v;
    };
    take (10);
    const int m = take (mixRail.preferredWidth);
    mixRail.setBounds (X + W - m, Y, m, H);
    int right_ = X + W - m;
    right_ -= take (10);
    const int col = take (70);
    const int colX = right_ - col;
    right_ = colX - take (10);
    const int gr = take (8);
    const int grX = right_ - gr;
    take (6);
    const int gx = X + a + std::min (W - a, 10);
    graph.setBounds (gx, Y, std::max (rest, 0), H);

    // Equals the graph's plotHeight, so the two calculations have to change together. The bar then
    // ends on the plot's lower edge, and the transfer box spans the plot with 1 px to spare above
    // and below.
    const int k = std::max (graph.getHeight() - 47, 0);
    grColumn.setBounds (grX, Y + 1, gr, k + 33);
    ratioCombo.setBounds (colX, Y, col, 26);
    transfer.setBounds (colX, Y + 33, col, k + 2);
}
} // namespace tonewell
