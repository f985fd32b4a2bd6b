/*
 * Puts a block's "ON" entry at the head of a popup menu and handles that entry itself. Showing a
 * menu looks up the owner from the target, builds the extended copy, and wraps the callback so
 * that the reserved id is caught before the caller's ids are passed on.
 */
#include "editor/OnFirstMenu.h"

#include "editor/UiText.h"

#include <utility>

namespace tonewell::onfirst
{
Owner* findOwner (juce::Component* target)
{
    for (auto* c = target; c != nullptr; c = c->getParentComponent())
        if (auto* owner = dynamic_cast<Owner*> (c))
            return owner;
    return nullptr;
}

juce::PopupMenu withOnItem (const juce::PopupMenu& menu, juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return menu;

    juce::PopupMenu shown;
    shown.addItem (onItemId, "ON", true, parameter->getValue() > 0.5f);
    shown.addSeparator();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        shown.addItem (it.getItem());
    return shown;
}

void toggle (juce::RangedAudioParameter& parameter)
{
    parameter.beginChangeGesture();
    // Uses the same 0.5 threshold as the tick in the menu, so a choice reverses what was shown.
    parameter.setValueNotifyingHost (parameter.getValue() > 0.5f ? 0.0f : 1.0f);
    parameter.endChangeGesture();
}

void show (const juce::PopupMenu& menu, juce::Component* target, const juce::PopupMenu::Options& options,
           std::function<void (int)> callback)
{
    auto* owner = findOwner (target);
    auto* parameter = owner != nullptr ? owner->powerParameter() : nullptr;
    const auto shown = withOnItem (menu, parameter);

    // A menu can outlive its block (and in a host, the processor); the parameter is only
    // touched while the block that owns it still exists.
    juce::Component::SafePointer<juce::Component> ownerAlive (dynamic_cast<juce::Component*> (owner));
    showMenuHooked (shown, options, [parameter, ownerAlive, callback = std::move (callback)] (int result) {
        if (result == onItemId && parameter != nullptr)
        {
            if (ownerAlive != nullptr)
                toggle (*parameter);
            // Returns even when the owner is gone, so the reserved id stays away from the
            // callback.
            return;
        }
        if (callback)
            callback (result);
    });
}
} // namespace tonewell::onfirst
