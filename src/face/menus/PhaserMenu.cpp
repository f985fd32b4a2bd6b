/*
 * Builds the phaser's popup from the parameters' current values. Each selectable entry carries an
 * action that writes its own parameter through setAsGesture(), while a value that matches no step
 * gets a disabled "(custom)" line. Ticks are worked out once, when the menu is built. add() puts
 * the submenus together from addSetter(), addSteps() and addChoices().
 */
#include "face/menus/PhaserMenu.h"

#include "face/menus/FreeValue.h"

#include <cmath>

namespace tonewell::phasermenu
{
namespace
{
const juce::Colour entryColour (0xffb9a6ff);

struct RateStep
{
    const char* label;
    float hz;
};
constexpr RateStep rateSteps[] = { { "SLOW", 0.2f }, { "GENTLE", 0.5f }, { "MEDIUM", 1.0f }, { "FAST", 3.0f }, { "WARP", 6.0f } };
constexpr float depthSteps[] = { 0.25f, 0.5f, 0.7f, 0.85f, 1.0f };
constexpr float feedbackSteps[] = { 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f };

float valueOf (const juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getValue());
}

juce::PopupMenu::Item entry (const juce::String& text, bool enabled, bool ticked)
{
    juce::PopupMenu::Item item (text);
    // The id has to be non-zero, since a menu returns 0 when it is dismissed.
    item.itemID = -1;
    item.isEnabled = enabled;
    item.isTicked = ticked;
    item.colour = entryColour;
    return item;
}

void addSetter (juce::PopupMenu& menu, const juce::String& text, bool ticked, juce::RangedAudioParameter& p, float value)
{
    auto item = entry (text, true, ticked);
    // The parameter is captured by reference and must outlive the menu; the value is copied.
    item.action = [&p, value] { setAsGesture (p, value); };
    menu.addItem (std::move (item));
}

juce::String stagesLabel (int, const juce::String& choice)
{
    return choice + " STAGES";
}

juce::String placeLabel (int index, const juce::String&)
{
    return index == 0 ? "PRE, before the cabinet" : "POST, after the cabinet";
}
} // namespace

juce::String hzLabel (float hz)
{
    auto text = juce::String (hz, hz < 1.0f ? 2 : 1);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text + " Hz";
}

juce::String percentLabel (float value)
{
    // Rounding hides float error: 0.7f x 100 falls just below 70 and still reads "70 %".
    return juce::String ((long long) std::nearbyint ((double) value * 100.0)) + " %";
}

void setAsGesture (juce::RangedAudioParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    parameter.endChangeGesture();
}

template <size_t N>
void addSteps (juce::PopupMenu& menu, juce::RangedAudioParameter& parameter, const float (&steps)[N], juce::String (&label) (float))
{
    const float current = valueOf (parameter);
    // The tolerance is 0.005 for steps up to 1 and 0.5 % of the step above that, so a depth of
    // 0.704 ticks 70 %.
    const auto matches = [current] (float s) { return std::abs (current - s) <= 0.005f * std::max (1.0f, std::abs (s)); };
    bool matched = false;
    // A full pass first, so that the loop below knows whether a custom line is needed before it
    // adds any step.
    for (float s : steps)
        matched = matched || matches (s);
    const auto addCustom = [&] { menu.addItem (entry (label (current) + " (custom)", false, true)); };
    for (float s : steps)
    {
        // Goes in before the first larger step: a depth of 0.6 lands between 50 % and 70 %.
        // Setting matched then prevents a second line.
        if (! matched && current < s)
        {
            addCustom();
            matched = true;
        }
        addSetter (menu, label (s), matches (s), parameter, s);
    }
    // Reached when the value lies above the last step.
    if (! matched)
        addCustom();
}

// The template's body lives in this file, so other files can link only against the sizes
// instantiated here. A step table of another length used elsewhere needs its own line.
template void addSteps<5> (juce::PopupMenu&, juce::RangedAudioParameter&, const float (&)[5], juce::String (&) (float));
template void addSteps<6> (juce::PopupMenu&, juce::RangedAudioParameter&, const float (&)[6], juce::String (&) (float));

void addChoices (juce::PopupMenu& menu, juce::AudioParameterChoice& parameter,
                 const std::function<juce::String (int, const juce::String&)>& label)
{
    // A choice parameter's real value is its index, held as a float, hence the rounding before the
    // comparison.
    const int current = juce::roundToInt (valueOf (parameter));
    for (int i = 0; i < parameter.choices.size(); ++i)
        addSetter (menu, label (i, parameter.choices[i]), i == current, parameter, (float) i);
}

void add (juce::PopupMenu& menu, juce::AudioProcessorValueTreeState& state)
{
    auto* rate = state.getParameter ("phaser_rate");
    auto* depth = state.getParameter ("phaser_depth");
    auto* feedback = state.getParameter ("phaser_feedback");
    // The cast gives null both for a missing parameter and for one that is not a choice, and the
    // check below then leaves the menu untouched.
    auto* stages = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter ("phaser_stages"));
    auto* place = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter ("phaser_place"));
    if (rate == nullptr || depth == nullptr || feedback == nullptr || stages == nullptr || place == nullptr)
        return;

    juce::PopupMenu rateMenu;
    const float currentRate = valueOf (*rate);
    bool ticked = false;
    for (const auto& step : rateSteps)
    {
        // The tolerance is absolute at every rate, unlike in addSteps(): 3.01 Hz counts as custom
        // here.
        const bool on = std::abs (currentRate - step.hz) <= 0.005f;
        ticked = ticked || on;
        addSetter (rateMenu, juce::String (step.label) + ", " + hzLabel (step.hz), on, *rate, step.hz);
    }
    // This custom line follows the named steps instead of being sorted among them.
    if (! ticked)
        rateMenu.addItem (entry (hzLabel (currentRate) + " (custom)", false, true));
    rateMenu.addSeparator();
    // The menu takes ownership of the slider, which is bound to the same parameter that the steps
    // set.
    rateMenu.addCustomItem (-1, std::make_unique<FreeValue> (*rate), nullptr, "FREE");

    juce::PopupMenu depthMenu, feedbackMenu, stagesMenu, placeMenu;
    addSteps (depthMenu, *depth, depthSteps, percentLabel);
    addSteps (feedbackMenu, *feedback, feedbackSteps, percentLabel);
    addChoices (stagesMenu, *stages, stagesLabel);
    addChoices (placeMenu, *place, placeLabel);

    menu.addSubMenu ("RATE", rateMenu, true);
    menu.addSubMenu ("DEPTH", depthMenu, true);
    menu.addSubMenu ("FEEDBACK", feedbackMenu, true);
    menu.addSubMenu ("STAGES", stagesMenu, true);
    menu.addSubMenu ("PLACE", placeMenu, true);
}
} // namespace tonewell::phasermenu
