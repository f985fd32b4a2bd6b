/*
 * Turns the reverb parameters into a menu and a menu result back into a parameter change. The
 * static build() and choose() work on a bare parameter tree, and the member versions pass them the
 * processor's tree. Item ids are the contract between the two halves: build() assigns them and
 * choose() decodes them.
 */
#include "console/menus/ReverbMenu.h"

#include "constants/ChoiceLists.h"
#include "editor/DelayBlock.h"
#include "processor/ProcessorFace.h"

namespace tonewell::face
{
void ReverbMenu::choose (juce::AudioProcessorValueTreeState& tree, const std::function<void (int)>& setType, int result)
{
    auto* place = tree.getParameter ("reverb_place");
    // Without a place parameter, 9001 and 9002 fall through to the type test, which rejects them
    // as far above the list's size.
    if ((result == 9001 || result == 9002) && place != nullptr)
    {
        place->beginChangeGesture();
        // The host call takes a normalised value, so 0 and 1 are the two ends of the parameter's
        // range.
        place->setValueNotifyingHost (result == 9002 ? 1.0f : 0.0f);
        place->endChangeGesture();
        return;
    }
    if (result >= 1 && result <= reverbTypeChoices.size() && setType)
        setType (result - 1);
}

ReverbMenu::ReverbMenu (const MenuEntries& e) : entries (e) {}

juce::PopupMenu ReverbMenu::build() const
{
    return build (entries.processor.getParameterTree());
}

juce::PopupMenu ReverbMenu::build (juce::AudioProcessorValueTreeState& tree)
{
    juce::PopupMenu menu;
    const auto* type = tree.getParameter ("reverb_type");
    const int current = type != nullptr ? MenuEntries::nearestInteger (type->convertFrom0to1 (type->getValue())) : 0;
    for (int i = 0; i < reverbTypeChoices.size(); ++i)
    {
        juce::PopupMenu::Item item (reverbTypeChoices[i]);
        // Ids start at 1 because a dismissed menu returns 0; choose() subtracts the 1 again.
        item.itemID = i + 1;
        item.isTicked = i == current;
        item.colour = juce::Colour (MenuEntries::entryColour);
        menu.addItem (std::move (item));
    }
    if (auto* place = tree.getParameter ("reverb_place"))
    {
        menu.addSeparator();
        addPlaceItems (menu, *place);
    }
    return menu;
}

void ReverbMenu::choose (int result) const
{
    choose (entries.processor.getParameterTree(), entries.side.setReverbType, result);
}

void ReverbMenu::show (juce::Component& legend) const
{
    // The result arrives after show() has returned, so the callback holds the processor's address
    // and its own copy of setType instead of this menu object.
    entries.showUnder (build(), legend, [p = &entries.processor, setType = entries.side.setReverbType] (int result) {
        ReverbMenu::choose (p->getParameterTree(), setType, result);
    });
}
} // namespace tonewell::face
