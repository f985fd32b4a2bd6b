/*
 * Supplies the console's menus with their shared parts: reading a parameter in its own units,
 * making entry actions that write it, and opening a menu at the pointer or under a component. An
 * action is made while the menu is built and runs later, so it carries its parameter pointer and
 * value with it.
 */
#include "console/menus/MenuEntries.h"

#include "editor/UiText.h"
#include "processor/ProcessorFace.h"

#include <cmath>

namespace tonewell::face
{
MenuEntries::MenuEntries (ProcessorFace& p, juce::Component& owner, ConsoleSide s)
    : processor (p), side (std::move (s)), console (&owner)
{
}

void MenuEntries::addChoice (juce::PopupMenu& menu, const juce::String& text, bool ticked, std::function<void()> action,
                             bool enabled) const
{
    // The id is one more than the number of items already there, headers included and separators
    // not: after the "GATE" header, "Learn" gets 2 and "On" gets 3.
    int count = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            ++count;

    juce::PopupMenu::Item item (text);
    item.itemID = count + 1;
    item.colour = juce::Colour (entryColour);
    item.isTicked = ticked;
    item.isEnabled = enabled;
    item.action = [guard = console, action = std::move (action)] {
        // The guard is tested when the entry is chosen, not when it is built.
        if (guard != nullptr && action)
            action();
    };
    menu.addItem (std::move (item));
}

juce::RangedAudioParameter* MenuEntries::parameter (const juce::String& id) const
{
    return processor.getParameterTree().getParameter (id);
}

float MenuEntries::value (const juce::String& id) const
{
    auto* p = parameter (id);
    // A missing parameter reads as 0, so isOn gives false and level gives 0 for it.
    return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
}

bool MenuEntries::isOn (const juce::String& id) const
{
    return value (id) > 0.5f;
}

int MenuEntries::level (const juce::String& id) const
{
    return nearestInteger (value (id));
}

int MenuEntries::nearestInteger (float v) noexcept
{
    // The default rounding mode takes halves to the even neighbour.
    return static_cast<int> (std::nearbyint (v));
}

std::function<void()> MenuEntries::setter (const juce::String& id, float v) const
{
    // v is in the parameter's own units, such as -40 dB, and is converted because the host call
    // takes 0..1. Without the parameter the action does nothing.
    return [p = parameter (id), v] {
        if (p != nullptr)
            p->setValueNotifyingHost (p->convertTo0to1 (v));
    };
}

std::function<void()> MenuEntries::toggler (const juce::String& id, bool wasOn) const
{
    return setter (id, wasOn ? 0.0f : 1.0f);
}

bool MenuEntries::standalone() const noexcept
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

void MenuEntries::endTap() const
{
    if (side.endTap)
        side.endTap();
}

void MenuEntries::showAtPointer (const juce::PopupMenu& menu)
{
    const auto at = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    // The result is ignored because entries from addChoice carry their own actions; the zero-sized
    // area places the menu at the pointer.
    showMenuHooked (menu, juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 0, 0 }), [] (int) {});
}

void MenuEntries::showUnder (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> chosen) const
{
    showMenuHooked (menu, juce::PopupMenu::Options().withTargetComponent (&target), [guard = console, chosen = std::move (chosen)] (int result) {
        if (guard != nullptr && chosen)
            chosen (result);
    });
}
} // namespace tonewell::face
