/*
 * Decides which widget suits a device's selectors and tone sections, words their labels and
 * tooltips, and binds the widgets to parameters. Each bind function wires a PolledAttachment that
 * turns a parameter value into a position for the widget; all but the boost key also send the
 * user's choice back. The returned attachment and the widget hold plain pointers or references to
 * each other, so the caller must keep both alive while either can call. Widgets need their labels
 * before binding, because the initial update is sent inside the bind call.
 */
#include "panels/DeviceControls.h"

#include "editor/ToggleSwitch.h"
#include "panels/ChannelLever.h"
#include "panels/LatchKey.h"
#include "panels/VSwitch.h"

#include <algorithm>
#include <cmath>

namespace tonewell::devicecontrols
{
namespace
{
// The text is not plain ASCII, so it is passed as UTF-8 explicitly; JUCE expects ASCII from a bare
// char pointer.
const juce::String separator (juce::CharPointer_UTF8 ("   \xc2\xb7   "));

bool titledBoost (const Selector& s)
{
    // The whole title has to match: " Boost " does, "Boost Mode" does not.
    return s.title.trim().equalsIgnoreCase ("boost");
}

bool fitsLever (const Selector& s)
{
    return s.choices.size() >= 2 && s.choices.size() <= 4;
}

juce::String positionName (const vardo::rigplayer::Section::Position& p)
{
    return juce::String (p.label.empty() ? p.value : p.label);
}

juce::String toneWord (const vardo::rigplayer::Band& band)
{
    // A gain of 0 would read as "less"; toneSwitchTooltip() filters such small gains out first.
    const juce::String more = band.gainDb > 0.0 ? "more " : "less ";
    switch (band.type)
    {
        case vardo::rigplayer::BandType::LowShelf: return more + "lows";
        case vardo::rigplayer::BandType::HighShelf: return more + "highs";
        default: break;
    }
    // Shelves are named by type whatever their frequency; other bands go by frequency, with each
    // limit belonging to the upper name. A -3 dB band at 800 Hz reads "less mids", and one at
    // exactly 2500 Hz "less highs".
    if (band.hz < 250.0)
        return more + "low mids";
    return more + (band.hz < 2500.0 ? "mids" : "highs");
}
} // namespace

juce::String selectorTooltip (const Selector& selector)
{
    return selector.title + ":   " + selector.choices.joinIntoString (separator);
}

bool isOnOff (const juce::StringArray& choices)
{
    // Order and case matter: "ON", "OFF" is not taken as an on/off pair.
    return choices.size() == 2 && choices[0] == "OFF" && choices[1] == "ON";
}

int boostSelectorIndex (const juce::Array<Selector>& selectors)
{
    // Only the first two selectors are considered, and the first wins if both are titled boost.
    if (! selectors.isEmpty() && titledBoost (selectors.getReference (0)))
        return 0;
    if (selectors.size() >= 2 && titledBoost (selectors.getReference (1)))
        return 1;
    return -1;
}

int leverSelectorIndex (const juce::Array<Selector>& selectors, int boostIndex, bool deviceHasChannels)
{
    if (deviceHasChannels || selectors.isEmpty())
        return -1;
    // The boost selector is passed over even if its size fits. With boost at 0 and three choices
    // in the second selector the result is 1.
    if (boostIndex != 0 && fitsLever (selectors.getReference (0)))
        return 0;
    if (selectors.size() >= 2 && boostIndex != 1 && fitsLever (selectors.getReference (1)))
        return 1;
    return -1;
}

int selectorPosition (float value, int choices)
{
    // The value is the index itself, unlike a tone switch's 0 to 1. With 3 choices, 1.6 gives 2
    // and 7 is clamped to 2; with no choices the result is 0.
    return juce::jlimit (0, std::max (choices - 1, 0), juce::roundToInt (value));
}

bool isToneSwitch (const vardo::rigplayer::Section& section)
{
    if (section.sweep > 0)
        return false;
    // One position with bands is enough; the others may be flat.
    for (const auto& p : section.positions)
        if (! p.bands.empty())
            return true;
    return false;
}

juce::String toneSwitchTooltip (const vardo::rigplayer::Section& section)
{
    juce::StringArray lines;
    for (const auto& p : section.positions)
    {
        juce::StringArray words;
        for (const auto& band : p.bands)
            if (std::abs (band.gainDb) >= 0.5)
                words.addIfNotAlreadyThere (toneWord (band));
        lines.add (positionName (p) + "  " + (words.isEmpty() ? juce::String ("flat") : words.joinIntoString (", ")));
    }
    return juce::String (section.name) + ":   " + lines.joinIntoString (separator);
}

juce::StringArray toneSwitchLabels (const vardo::rigplayer::Section& section)
{
    juce::StringArray labels;
    for (const auto& p : section.positions)
        labels.add (positionName (p));
    return labels;
}

float toneSwitchValue (int position, int positions)
{
    // Spreads the positions evenly over 0 to 1, so three give 0, 0.5 and 1. Fewer than two would
    // divide by zero or less.
    return positions < 2 ? 0.0f : static_cast<float> (position) / static_cast<float> (positions - 1);
}

int toneSwitchPosition (float value, int positions)
{
    // Undoes toneSwitchValue() and takes values in between to the nearest position: with three,
    // 0.3 gives 0.6 and so position 1.
    return juce::jlimit (0, std::max (positions - 1, 0), juce::roundToInt (static_cast<float> (positions - 1) * value));
}

void setUpCompactToggle (ToggleSwitch& toggle, const juce::String& title, const juce::StringArray& labels, const juce::String& tooltip)
{
    toggle.compact = true;
    toggle.titleBeside = true;
    toggle.accent = juce::Colour (0xffff8a3d);
    toggle.switchX = -1.0f;
    toggle.title = title;
    toggle.labels = labels;
    toggle.index = 0;
    toggle.setTooltip (tooltip);
}

void setUpSelectorSwitch (VSwitch& selector, const juce::StringArray& labels, const juce::String& tooltip)
{
    selector.horizontal = true;
    selector.labelsBelow = false;
    selector.accent = juce::Colour (0xffff8a3d);
    selector.labels = labels;
    selector.index = 0;
    selector.setTooltip (tooltip);
}
namespace
{
template <typename Widget>
void show (Widget* widget, int position)
{
    // Callers may pass null for a widget they do not have. Empty labels would leave the clamp
    // below without a valid range.
    if (widget == nullptr || widget->labels.isEmpty())
        return;
    const int clamped = juce::jlimit (0, widget->labels.size() - 1, position);
    if (clamped != widget->index)
    {
        // Sets the index without calling `onChange`, so a value from the parameter is not sent
        // back to it.
        widget->index = clamped;
        widget->repaint();
    }
}
} // namespace

std::unique_ptr<PolledAttachment> bindSelector (juce::RangedAudioParameter& parameter, VSwitch* selector, ToggleSwitch* toggle,
                                                         int choices, std::function<void()> shown)
{
    auto attachment = std::make_unique<PolledAttachment> (
        parameter,
        [selector, toggle, choices, shown = std::move (shown)] (float v) {
            const int position = selectorPosition (v, choices);
            show (selector, position);
            show (toggle, position);
            // Runs on every update, even when the position is unchanged, and first during the
            // initial update, before the caller has received the attachment.
            if (shown)
                shown();
        },
        nullptr);
    auto* a = attachment.get();
    const auto send = [a] (int position) { a->setValueAsCompleteGesture (static_cast<float> (position)); };
    if (selector != nullptr)
        selector->onChange = send;
    if (toggle != nullptr)
        toggle->onChange = send;
    // Sent last, once the handlers are in place.
    attachment->sendInitialUpdate();
    return attachment;
}

std::unique_ptr<PolledAttachment> bindLeverSelector (juce::RangedAudioParameter& parameter, ChannelLever& lever,
                                                              const juce::StringArray& choices)
{
    auto attachment = std::make_unique<PolledAttachment> (
        parameter,
        [&lever, choices] (float v) {
            // The lever's `selected` follows the parameter through this call, which is how a
            // request counts as taken.
            lever.setChannels (choices, selectorPosition (v, choices.size()));
            lever.repaint();
        },
        nullptr);
    auto* a = attachment.get();
    // Replaces the handler given to placeChannelLever(), so place the lever first and bind it
    // afterwards.
    lever.onChannel = [a] (int row) { a->setValueAsCompleteGesture (static_cast<float> (row)); };
    attachment->sendInitialUpdate();
    return attachment;
}

std::unique_ptr<PolledAttachment> bindToneSwitch (juce::RangedAudioParameter& parameter, ToggleSwitch& toggle)
{
    // The count is fixed here for both directions; new labels need a new binding.
    const int positions = toggle.labels.size();
    auto attachment = std::make_unique<PolledAttachment> (
        parameter, [&toggle, positions] (float v) { show (&toggle, toneSwitchPosition (v, positions)); }, nullptr);
    auto* a = attachment.get();
    toggle.onChange = [a, positions] (int position) { a->setValueAsCompleteGesture (toneSwitchValue (position, positions)); };
    attachment->sendInitialUpdate();
    return attachment;
}

std::unique_ptr<PolledAttachment> bindBoostKey (juce::RangedAudioParameter& parameter, LatchKey& key, bool isSelector)
{
    auto attachment = std::make_unique<PolledAttachment> (
        parameter,
        [&key, isSelector] (float v) {
            // A selector lights the key at any position past the first, so value 2 counts as on; a
            // plain switch has to exceed one half. The key's clicks are not wired here.
            const bool lit = isSelector ? juce::roundToInt (v) > 0 : v > 0.5f;
            if (lit != key.latched)
            {
                key.latched = lit;
                key.repaint();
            }
        },
        nullptr);
    attachment->sendInitialUpdate();
    return attachment;
}
} // namespace tonewell::devicecontrols
