#pragma once

#include "devices/RigRecords.h"

#include <juce_core/juce_core.h>

namespace tonewell
{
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
// else 1 when there are two and the second is; -1 for none.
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
} // namespace tonewell::devicecontrols
