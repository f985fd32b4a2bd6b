#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Every popup menu shown inside a block starts with the block's "ON" item.
namespace tonewell::onfirst
{
// A component that owns an on/off parameter (a block frame).
class Owner
{
public:
    virtual ~Owner() = default;
    // The owner's on/off parameter; null when it has none.
    virtual juce::RangedAudioParameter* powerParameter() = 0;
};

// Id of the "ON" item; it never reaches a menu's own callback.
inline constexpr int onItemId = 0x3f000001;

// The owner of `target`: the first component from `target` up through its parents that is
// an Owner; null when there is none.
Owner* findOwner (juce::Component* target);

// The menu as shown: with an owner's parameter, "ON" (ticked while the parameter is above
// 0.5), a separator, then `menu`; otherwise `menu` unchanged.
juce::PopupMenu withOnItem (const juce::PopupMenu& menu, juce::RangedAudioParameter* parameter);

// Flips an on/off parameter as one change gesture.
void toggle (juce::RangedAudioParameter& parameter);

// Shows the menu (through showMenuHooked). "ON" flips the owner's parameter in one gesture
// and is not passed on; every other result, 0 for a dismissed menu, goes to `callback`.
void show (const juce::PopupMenu& menu, juce::Component* target, const juce::PopupMenu::Options& options,
           std::function<void (int)> callback);
} // namespace tonewell::onfirst
