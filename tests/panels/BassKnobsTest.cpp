// The BLEND rail of bass products on the device block.
#include "panels/BassKnobs.h"

#include "editor/BlockFrame.h"
#include "editor/UiText.h" // the menu hook

#include "../editor/TreeHost.h"

#include <gtest/gtest.h>

namespace tonewell
{
namespace
{
// The blend defaults to 1.0, fully wet, and that default is what the tooltip check reads as "100%
// AMP, 0% CLEAN LOWS".
juce::AudioProcessorValueTreeState::ParameterLayout blendLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> ("amp_blend_wet", "Blend", 0.0f, 1.0f, 1.0f));
    return layout;
}

TEST (BassKnobs, OnlyABassStateGetsTheBlendRailAndItsPopupOpensTheAmpMenu)
{
    // This tree holds only "preamp_on" and no "amp_blend_wet", so make returns null.
    test::TreeHost guitar ({ { "preamp_on", true } });
    EXPECT_EQ (BassKnobs::make (guitar.tree), nullptr);

    test::TreeHost bass (blendLayout());
    auto knobs = BassKnobs::make (bass.tree);
    ASSERT_NE (knobs, nullptr);
    EXPECT_EQ (&knobs->blend.getMain(), bass.tree.getParameter ("amp_blend_wet"));
    EXPECT_EQ (knobs->blend.getTooltip(), "BLEND: 100% AMP, 0% CLEAN LOWS");

    BlockFrame frame ("AMP", 3);
    knobs->addTo (frame);
    EXPECT_EQ (knobs->blend.getParentComponent(), &frame);
    EXPECT_TRUE (knobs->blend.isVisible());

    // The hook takes the menu's place, so nothing opens on screen and the click can be counted. It
    // is cleared before the count is checked, so a failed check can't leave a lambda that refers
    // to this test's locals.
    int menus = 0;
    setMenuHook ([&] (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)>) { ++menus; });
    ASSERT_TRUE (knobs->blend.onClick != nullptr);
    knobs->blend.onClick ({ 0, 0 });
    setMenuHook ({});
    EXPECT_EQ (menus, 1);
}
} // namespace
} // namespace tonewell
