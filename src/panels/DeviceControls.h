#pragma once

#include "devices/RigRecords.h"
#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tonewell
{
class ChannelLever;
class LatchKey;
class ToggleSwitch;
class VSwitch;
} // namespace tonewell

// How the device block turns a captured device's selectors and switch-like tone sections
// into widgets: which selector the BOOST key shows, which one the channel lever shows, the
// tooltips, and the value mapping between parameters and switch positions. Pure rules plus
// the widget set-up; the panel owns the widgets and their attachments. Message thread.
namespace tonewell::devicecontrols
{
// A selector of the device: its title and choice labels.
struct Selector
{
    juce::String title;
    juce::StringArray choices;
};

// "Title:   A   ·   B   ·   C".
juce::String selectorTooltip (const Selector& selector);
// True exactly for the choices "OFF" then "ON" (a plain on/off selector).
bool isOnOff (const juce::StringArray& choices);

// The selector the BOOST key shows: 0 when the first is titled "boost" (any case, trimmed),
// else 1 when the second is; -1 for none. Only the first two selectors have rows.
int boostSelectorIndex (const juce::Array<Selector>& selectors);
// Bass products: the selector the channel lever shows when the device has no channel set of
// its own (2 to 4 choices, not the boost selector); -1 for none.
int leverSelectorIndex (const juce::Array<Selector>& selectors, int boostIndex, bool deviceHasChannels);

// A selector position read from its parameter value (the choice number itself).
int selectorPosition (float value, int choices);

// Whether a tone section is shown as a tone switch: no numeric sweep and at least one
// position that shapes the tone.
bool isToneSwitch (const vardo::rigplayer::Section& section);
// "Name:   A  more lows, less highs   ·   B  flat".
juce::String toneSwitchTooltip (const vardo::rigplayer::Section& section);
// Labels of the section's positions.
juce::StringArray toneSwitchLabels (const vardo::rigplayer::Section& section);
// Parameter value of a tone switch position among n, and the position shown for a value.
float toneSwitchValue (int position, int positions);
int toneSwitchPosition (float value, int positions);

// The widget set-ups: a compact toggle with its title beside (bass selectors and tone
// switches) and a horizontal segmented switch (guitar selectors), at position 0.
void setUpCompactToggle (ToggleSwitch& toggle, const juce::String& title, const juce::StringArray& labels, const juce::String& tooltip);
void setUpSelectorSwitch (VSwitch& selector, const juce::StringArray& labels, const juce::String& tooltip);

// Bindings. Each returns the attachment (already showing the parameter's value) and sets the
// widget's change handler to send user changes as complete gestures; the caller keeps the
// attachment no longer than the widgets. Values shown from the parameter never fire the
// widgets' handlers.

// A selector (value = choice number) shown on a segmented switch and/or a toggle; `shown`
// runs after each value the parameter sends (the owner repaints).
std::unique_ptr<PolledAttachment> bindSelector (juce::RangedAudioParameter& parameter, VSwitch* selector, ToggleSwitch* toggle,
                                                         int choices, std::function<void()> shown = {});
// A selector shown on the channel lever: the lever asks for rows of this selector.
std::unique_ptr<PolledAttachment> bindLeverSelector (juce::RangedAudioParameter& parameter, ChannelLever& lever,
                                                              const juce::StringArray& choices);
// A tone switch over its section's positions, spread evenly over the parameter's 0 to 1.
std::unique_ptr<PolledAttachment> bindToneSwitch (juce::RangedAudioParameter& parameter, ToggleSwitch& toggle);
// The BOOST key's lamp: lit above 0.5 for the boost parameter, or for any choice past the
// first of a boost selector.
std::unique_ptr<PolledAttachment> bindBoostKey (juce::RangedAudioParameter& parameter, LatchKey& key, bool isSelector);
} // namespace tonewell::devicecontrols
