/*
 * Builds a station's popup menu from the current parameter values and turns the picked item back
 * into parameter writes. blockMenu puts the power toggle first, stationItems adds the station's
 * own entries, and addReset closes the menu. The add functions put visible items into the top
 * popup or a submenu, but their actions go into the one list in Menu, so item ids stay unique
 * across the whole menu tree. Ticks are a snapshot taken while building. The actions hold the
 * state by reference and ids as plain pointers, so both must outlive the open menu.
 */
#include "editor/BlockMenus.h"

#include "chain/StationTable.h"
#include "editor/MenuOpener.h"
#include "editor/UiText.h"

#include <cmath>
#include <cstdio>

namespace tonewell::bass
{
namespace
{
// The parameter holds a normalised 0 to 1 value; this maps it to the real units that the steps and
// labels use.
float valueOf (juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getValue());
}

// Takes x in real units. An id the tree doesn't have is ignored, which lets menu actions run
// without checking first.
void setTo (juce::AudioProcessorValueTreeState& state, const char* id, float x)
{
    if (auto* p = state.getParameter (id))
    {
        // The begin and end calls bracket the write so that a host recording automation sees one
        // complete edit.
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (x));
        p->endChangeGesture();
    }
}

// Shortest ordinary decimal form, up to six significant digits.
juce::String shortest (float v)
{
    char buffer[32];
    std::snprintf (buffer, sizeof (buffer), "%.6g", static_cast<double> (v));
    return buffer;
}

// The tolerance absorbs the float noise left by the trip through the normalised range, so
// 119.99999 still counts as 120.
bool isWhole (float v)
{
    return std::abs (v - std::round (v)) <= 1.0e-4f;
}

// One decimal only when the number is not a whole number.
juce::String trimmed (float v)
{
    return isWhole (v) ? shortest (std::round (v)) : juce::String (v, 1);
}

// Ties go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int nearestWhole (float v)
{
    return static_cast<int> (std::nearbyint (v));
}

// The tolerance is half a percent of the step, but at least 0.005 so that steps near zero can
// still match. A step of 4000 accepts 3980 to 4020; a step of 0 accepts -0.005 to 0.005.
bool matches (float v, float step)
{
    return std::abs (v - step) <= 0.005f * std::max (std::abs (step), 1.0f);
}

// The id is the list's size after the push, so the first action gets 1. Id 0 stays free because a
// popup menu reports 0 when it is dismissed.
int addAction (Menu& menu, std::function<void()> action)
{
    menu.actions.push_back (std::move (action));
    return static_cast<int> (menu.actions.size());
}

// The iterator only moves forward, so the whole top level is walked and the last item seen
// decides. An empty popup returns false and sets the flag.
bool endsWithSeparator (const juce::PopupMenu& popup, bool& empty)
{
    bool last = false;
    empty = true;
    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
    {
        empty = false;
        last = it.getItem().isSeparator;
    }
    return last;
}

// Skips the line in an empty popup or straight after another separator. OCTAVE relies on this:
// nothing stands between the separator under its power toggle and the one addReset asks for.
void addSeparator (juce::PopupMenu& popup)
{
    bool empty = true;
    if (! endsWithSeparator (popup, empty) && ! empty)
        popup.addSeparator();
}

// Gives null for a title the table doesn't list; blockMenu then leaves out the power toggle.
const char* onParameterOf (const juce::String& station)
{
    for (const auto& info : stationTable())
        if (station == info.title)
            return info.onParameter;
    return nullptr;
}

// The flag separates a station that has no extra items from one that is not handled here, since
// the menu comes back unchanged in both cases.
Menu stationItems (juce::AudioProcessorValueTreeState& state, const juce::String& station, Menu menu, bool& known)
{
    known = true;
    if (station == "COMP")
    {
        addChoices (menu, state, "comp_attack", "ATTACK");
        addChoices (menu, state, "comp_release", "RELEASE");
        return menu;
    }
    // Known, but with nothing of their own to add, so the menu keeps just its power toggle and
    // reset.
    if (station == "OCTAVE" || station == "CHORUS")
        return menu;
    if (station == "ENVELOPE")
        return filterMenu (state, std::move (menu));
    if (station == "DELAY")
        return delayMenu (state, std::move (menu));
    if (station == "REVERB")
        return reverbMenu (state, std::move (menu));
    if (station == "AMP")
        return ampMenu (state, std::move (menu));
    if (station == "CAB IR")
        return cabMenu (state, std::move (menu));
    known = false;
    return menu;
}
} // namespace

// 80 reads "80 Hz", 8 reads "8.0 Hz" and 3500 reads "3.5 kHz".
juce::String hzText (float v)
{
    if (v >= 1000.0f)
        return juce::String (v / 1000.0f, 1) + " kHz";
    return (v < 10.0f ? juce::String (v, 1) : shortest (v)) + " Hz";
}

// One decimal is kept for fractions below 10, which includes negative ones: 7.5 reads "7.5 ms" and
// -20 reads "-20 ms". A larger fraction such as 12.34 is shown as it is.
juce::String msText (float v)
{
    return (v < 10.0f && ! isWhole (v) ? juce::String (v, 1) : shortest (isWhole (v) ? std::round (v) : v)) + " ms";
}

juce::String percentText (float v)
{
    return juce::String (nearestWhole (v)) + " %";
}

// The action writes the opposite of the state that was ticked when the menu was built, not of the
// value at the time of the click. If the parameter is missing, the item appears unticked and
// picking it changes nothing.
void addToggle (Menu& menu, juce::PopupMenu& into, juce::AudioProcessorValueTreeState& state, const char* id, const juce::String& label)
{
    auto* p = state.getParameter (id);
    const bool on = p != nullptr && valueOf (*p) > 0.5f;
    const int itemId = addAction (menu, [&state, id, on] { setTo (state, id, on ? 0.0f : 1.0f); });
    into.addItem (itemId, label, true, on);
}

// Adds no submenu when the id is missing or isn't a choice parameter. The list index is the value
// in real units, so it can go straight to setTo.
void addChoices (Menu& menu, juce::AudioProcessorValueTreeState& state, const char* id, const juce::String& label)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (id));
    if (choice == nullptr)
        return;
    juce::PopupMenu sub;
    const int current = nearestWhole (valueOf (*choice));
    for (int i = 0; i < choice->choices.size(); ++i)
    {
        const int itemId = addAction (menu, [&state, id, i] { setTo (state, id, static_cast<float> (i)); });
        sub.addItem (itemId, choice->choices[i], true, i == current);
    }
    menu.popup.addSubMenu (label, sub);
}

// Steps must be in ascending order, because the entry for an in-between value goes before the
// first larger step. With markCurrent false there are neither ticks nor a custom entry, which is
// how a bank that isn't selected is shown.
void addSteps (Menu& menu, juce::PopupMenu& into, juce::AudioProcessorValueTreeState& state, const char* id, std::initializer_list<float> steps,
               const Text& text, bool markCurrent, std::function<void()> afterSet)
{
    auto* p = state.getParameter (id);
    const float cur = p != nullptr ? valueOf (*p) : 0.0f;
    // Checked over all steps beforehand, so a value just under a step isn't called custom. With
    // 3990 and a step of 4000, the step is larger but still matches and gets the tick.
    bool matchesAny = false;
    for (float s : steps)
        matchesAny = matchesAny || matches (cur, s);

    // A disabled, ticked line that shows the present value. Its empty action keeps the item ids in
    // line with the list.
    auto addCustom = [&] {
        const int itemId = addAction (menu, {});
        into.addItem (itemId, text (cur) + " (custom)", false, true);
    };
    bool customPlaced = false;
    bool matched = false;
    for (float s : steps)
    {
        // A value of 130 among 100, 120 and 150 is placed when the loop reaches 150, so it sits
        // between 120 and 150.
        if (markCurrent && ! customPlaced && ! matched && s > cur && ! matchesAny)
        {
            addCustom();
            customPlaced = true;
        }
        matched = matched || matches (cur, s);
        // The step and afterSet are captured by value because the action runs after this function
        // has returned.
        const int itemId = addAction (menu, [&state, id, s, afterSet] {
            setTo (state, id, s);
            if (afterSet)
                afterSet();
        });
        into.addItem (itemId, text (s), true, markCurrent && matches (cur, s));
    }
    // Reached when the value lies above the last step, so the custom entry ends the list.
    if (markCurrent && ! customPlaced && ! matched)
        addCustom();
}

void addStepsMenu (Menu& menu, juce::AudioProcessorValueTreeState& state, const char* id, const juce::String& label,
                   std::initializer_list<float> steps, const Text& text)
{
    juce::PopupMenu sub;
    addSteps (menu, sub, state, id, steps, text, true, nullptr);
    menu.popup.addSubMenu (label, sub);
}

// Two banks of steps, each with its own frequency parameter; bass_hpf says which one is in use, 0
// for "5 STR" and 1 for "4 STR". Only that bank gets a tick. Picking a step writes the frequency,
// then selects its bank and switches the filter on.
void addHpf (Menu& menu, juce::PopupMenu& into, juce::AudioProcessorValueTreeState& state)
{
    auto* p = state.getParameter ("bass_hpf");
    const int b = p != nullptr ? nearestWhole (valueOf (*p)) : 0;
    into.addSectionHeader ("5 STR");
    addSteps (menu, into, state, "bass_hpf_hz_5", { 18, 20, 22, 25, 28 }, hzText, b == 0, [&state] {
        setTo (state, "bass_hpf", 0.0f);
        setTo (state, "bass_hpf_on", 1.0f);
    });
    into.addSectionHeader ("4 STR");
    addSteps (menu, into, state, "bass_hpf_hz_4", { 28, 30, 32, 35, 40 }, hzText, b == 1, [&state] {
        setTo (state, "bass_hpf", 1.0f);
        setTo (state, "bass_hpf_on", 1.0f);
    });
}

// Works like addHpf, with bass_lpf choosing between the finger bank at 0 and the slap bank at 1.
void addLpf (Menu& menu, juce::PopupMenu& into, juce::AudioProcessorValueTreeState& state)
{
    auto* p = state.getParameter ("bass_lpf");
    const int b = p != nullptr ? nearestWhole (valueOf (*p)) : 0;
    into.addSectionHeader ("FINGERS");
    addSteps (menu, into, state, "bass_lpf_hz_fingers", { 3500, 4000, 4500, 5000, 6000 }, hzText, b == 0, [&state] {
        setTo (state, "bass_lpf", 0.0f);
        setTo (state, "bass_lpf_on", 1.0f);
    });
    into.addSectionHeader ("SLAP");
    addSteps (menu, into, state, "bass_lpf_hz_slap", { 8000, 9000, 9500, 10500, 12000 }, hzText, b == 1, [&state] {
        setTo (state, "bass_lpf", 1.0f);
        setTo (state, "bass_lpf_on", 1.0f);
    });
}

// Collects parameters by id prefix, so a new parameter that shares a station's prefix joins its
// reset. A station without prefixes, or without matching parameters, gets no item and no
// separator.
void addReset (Menu& menu, juce::AudioProcessorValueTreeState& state, const juce::String& station)
{
    juce::StringArray prefixes;
    if (station == "COMP")
        prefixes = { "comp" };
    else if (station == "OCTAVE")
        prefixes = { "octave" };
    else if (station == "ENVELOPE")
        prefixes = { "filter" };
    else if (station == "CHORUS")
        prefixes = { "chorus" };
    else if (station == "DELAY")
        prefixes = { "delay" };
    else if (station == "REVERB")
        prefixes = { "reverb" };
    else if (station == "AMP")
        prefixes = { "preamp_", "amp_blend", "bass_hpf", "bass_lpf" };
    else if (station == "CAB IR")
        prefixes = { "di_mix", "cab_trim" };
    else if (station == "HPF")
        prefixes = { "bass_hpf" };
    else if (station == "LPF")
        prefixes = { "bass_lpf" };

    juce::StringArray ids;
    for (auto* parameter : state.processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        if (withId == nullptr || withId->paramID.isEmpty())
            continue;
        const auto& id = withId->paramID;
        // Ids with these endings keep their value, so a reset doesn't switch anything on or off.
        // For AMP, bass_hpf_hz_5 is reset but bass_hpf_on is left alone.
        if (id.endsWith ("_on") || id.endsWith ("_present") || id.endsWith ("_device"))
            continue;
        for (const auto& prefix : prefixes)
            if (id.startsWith (prefix))
            {
                ids.add (id);
                // An id that fits several prefixes is still added once.
                break;
            }
    }
    if (ids.isEmpty())
        return;
    addSeparator (menu.popup);
    const int itemId = addAction (menu, [&state, ids] {
        for (const auto& id : ids)
            if (auto* p = state.getParameter (id))
            {
                p->beginChangeGesture();
                // The default is already normalised, so it is written directly, without the
                // conversion in setTo.
                p->setValueNotifyingHost (p->getDefaultValue());
                p->endChangeGesture();
            }
    });
    menu.popup.addItem (itemId, "RESET");
}

Menu filterMenu (juce::AudioProcessorValueTreeState& state, Menu menu)
{
    addChoices (menu, state, "filter_mode", "MODE");
    addChoices (menu, state, "filter_direction", "DIRECTION");
    addStepsMenu (menu, state, "filter_resonance", "RESONANCE", { 1, 2, 4, 6, 8, 12 }, [] (float v) { return "Q " + trimmed (v); });

    auto* keepLows = state.getParameter ("filter_keep_lows");
    auto* keepHzParam = state.getParameter ("filter_keep_hz");
    // CLEAN LOWS merges a switch and a frequency into one list. A missing switch counts as off.
    const bool lowsOff = keepLows == nullptr || valueOf (*keepLows) <= 0.5f;
    const float keepHz = keepHzParam != nullptr ? valueOf (*keepHzParam) : 0.0f;
    juce::PopupMenu lows;
    // Writes just the switch, so the stored frequency survives.
    lows.addItem (addAction (menu, [&state] { setTo (state, "filter_keep_lows", 0.0f); }), "OFF", true, lowsOff);
    for (float f : { 80.0f, 120.0f, 150.0f, 200.0f, 300.0f })
    {
        const int itemId = addAction (menu, [&state, f] {
            // The frequency goes first, so the switch doesn't come on with the old one.
            setTo (state, "filter_keep_hz", f);
            setTo (state, "filter_keep_lows", 1.0f);
        });
        // Ticked within half a hertz. There is no custom entry here, so a stored 130 leaves the
        // list without a tick.
        lows.addItem (itemId, hzText (f), true, ! lowsOff && std::abs (keepHz - f) < 0.5f);
    }
    menu.popup.addSubMenu ("CLEAN LOWS", lows);
    return menu;
}

Menu delayMenu (juce::AudioProcessorValueTreeState& state, Menu menu)
{
    addToggle (menu, menu.popup, state, "delay_sync", "SYNC");
    addChoices (menu, state, "delay_div", "DIVISION");
    addStepsMenu (menu, state, "delay_time_ms", "TIME (FREE)", { 60, 120, 250, 350, 375, 500, 750, 1000, 1500 }, msText);
    addToggle (menu, menu.popup, state, "delay_host_tempo", "HOST TEMPO");
    addStepsMenu (menu, state, "delay_bpm", "BPM", { 60, 80, 90, 100, 120, 140, 160 }, [] (float v) { return trimmed (v) + " BPM"; });
    addStepsMenu (menu, state, "delay_repeats", "REPEATS", { 0, 15, 25, 35, 50, 65, 80 }, percentText);
    addStepsMenu (menu, state, "delay_dark", "DARK", { 0, 15, 30, 45, 60, 80 }, percentText);
    addStepsMenu (menu, state, "delay_offset", "OFFSET", { -20, -10, -5, 0, 5, 10, 20 }, msText);
    addChoices (menu, state, "delay_place", "PLACE");
    return menu;
}

Menu reverbMenu (juce::AudioProcessorValueTreeState& state, Menu menu)
{
    addChoices (menu, state, "reverb_type", "TYPE");
    // Two decimals keep the quarter steps apart: 1.25 reads "1.25 x".
    addStepsMenu (menu, state, "reverb_decay", "DECAY", { 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f }, [] (float v) { return juce::String (v, 2) + " x"; });
    addStepsMenu (menu, state, "reverb_predelay", "PRE-DELAY", { 0, 10, 20, 40, 60, 100 }, msText);
    addChoices (menu, state, "reverb_place", "PLACE");
    return menu;
}

Menu ampMenu (juce::AudioProcessorValueTreeState& state, Menu menu)
{
    addStepsMenu (menu, state, "amp_blend_hz", "BLEND CROSSOVER", { 80, 100, 120, 150, 180, 200, 250 }, hzText);
    // Each submenu is filled before it is attached, because addSubMenu takes a copy and later
    // items would not show.
    juce::PopupMenu hpf;
    addToggle (menu, hpf, state, "bass_hpf_on", "HPF ON");
    addHpf (menu, hpf, state);
    menu.popup.addSubMenu ("HPF", hpf);
    juce::PopupMenu lpf;
    addToggle (menu, lpf, state, "bass_lpf_on", "LPF ON");
    addLpf (menu, lpf, state);
    menu.popup.addSubMenu ("LPF", lpf);
    return menu;
}

Menu cabMenu (juce::AudioProcessorValueTreeState& state, Menu menu)
{
    addStepsMenu (menu, state, "cab_mix", "MIX", { 0, 30, 50, 70, 80, 90, 100 },
                  [] (float v) { return juce::String (nearestWhole (v)) + " % CAB"; });
    addToggle (menu, menu.popup, state, "cab_trim_on", "TRIM");
    // This value is a fraction while cab_mix is already in percent, hence the factor of 100: 0.25
    // reads "25 % of the IR".
    addStepsMenu (menu, state, "cab_trim", "TRIM KEEPS", { 0.1f, 0.25f, 0.5f, 0.75f, 1.0f },
                  [] (float v) { return juce::String (nearestWhole (100.0f * v)) + " % of the IR"; });
    return menu;
}

Menu blockMenu (juce::AudioProcessorValueTreeState& state, const juce::String& station)
{
    Menu menu;
    if (const char* onId = onParameterOf (station))
    {
        addToggle (menu, menu.popup, state, onId, "ON");
        menu.popup.addSeparator();
    }
    bool known = false;
    menu = stationItems (state, station, std::move (menu), known);
    // Discards the power toggle as well, so an unhandled title yields a completely empty menu.
    if (! known)
        return {};
    addReset (menu, state, station);
    return menu;
}

void show (Menu menu, juce::Component* target)
{
    auto options = juce::PopupMenu::Options().withTargetComponent (target);
    // A target inside a window gets its menu as a child of the top-level component instead of a
    // separate desktop window.
    if (target != nullptr && target->getParentComponent() != nullptr)
        options = options.withParentComponent (target->getTopLevelComponent());
    juce::Component::SafePointer<juce::Component> alive (target);
    // The callback shares ownership of the actions, so they stay alive after this function
    // returns.
    auto actions = std::make_shared<std::vector<std::function<void()>>> (std::move (menu.actions));
    showMenuHooked (menu.popup, options, [alive, actions] (int id) {
        if (alive == nullptr || id <= 0 || id > static_cast<int> (actions->size()))
            return;
        // The custom entries carry empty functions, which must not be called.
        if (auto& action = (*actions)[static_cast<size_t> (id - 1)])
            action();
    });
}

void open (juce::AudioProcessorValueTreeState& state, juce::Component* source, const juce::String& station)
{
    // The search starts at the source itself and stops at the first opener, which receives just
    // the station title.
    for (auto* c = source; c != nullptr; c = c->getParentComponent())
        if (auto* opener = dynamic_cast<MenuOpener*> (c))
        {
            opener->openMenu (station);
            return;
        }
    show (blockMenu (state, station), source);
}
} // namespace tonewell::bass
