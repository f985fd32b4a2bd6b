/*
 * Builds the popup menus of the gate and limiter blocks from the current parameter values and
 * turns a chosen id into parameter writes. Building and handling are separate steps, joined only
 * by the callback given when a menu is shown. The gate side writes through attachments held by the
 * console, while the limiter side keeps no state and looks its parameters up by name on each call.
 * A parameter the tree lacks reads as off or 0, and writes to it are dropped.
 */
#include "editor/GateConsole.h"

#include "editor/UiText.h"

#include <cmath>

namespace tonewell
{
namespace
{
// The change callback is empty because the console reads the parameters afresh whenever it builds
// the menu; the attachment serves only for writing. A missing parameter gives a null attachment,
// which set() skips.
std::unique_ptr<PolledAttachment> consoleAttachment (juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return nullptr;
    return std::make_unique<PolledAttachment> (*parameter, [] (float) {});
}

// Compares the normalised 0..1 value, so it suits a switch or a choice of two, where the second
// entry normalises to 1.
bool above (const juce::RangedAudioParameter* parameter) noexcept
{
    return parameter != nullptr && parameter->getValue() > 0.5f;
}

// getValue() is normalised; the conversion gives the parameter's own unit, such as -50 for a
// threshold in dB.
float plain (const juce::RangedAudioParameter* parameter) noexcept
{
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

// One complete host gesture on a parameter, by its plain value.
void setPlain (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr)
        return;
    // The begin and end calls must pair up around the write, so that the host sees one finished
    // gesture.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}

// getDefaultValue() is already normalised, so unlike setPlain nothing is converted here.
void resetToDefault (juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getDefaultValue());
    parameter->endChangeGesture();
}

juce::PopupMenu::Options at (juce::Point<int> p)
{
    return juce::PopupMenu::Options().withTargetScreenArea ({ p.x, p.y, 1, 1 });
}
} // namespace

// Members initialise in the order the class declares them: the four parameter pointers come before
// the attachments, which are built from them.
GateConsole::GateConsole (juce::AudioProcessorValueTreeState& parameters, const std::atomic<float>& inputLevel)
    : learner (parameters, inputLevel),
      gateOn (parameters.getParameter ("gate_on")),
      threshold (parameters.getParameter ("gate_threshold")),
      decay (parameters.getParameter ("gate_decay")),
      mutePos (parameters.getParameter ("gate_pos")),
      onAttachment (consoleAttachment (gateOn)),
      thresholdAttachment (consoleAttachment (threshold)),
      decayAttachment (consoleAttachment (decay)),
      mutePosAttachment (consoleAttachment (mutePos))
{
    // Both lambdas look up the console's callbacks when they run, so the owner may assign those
    // after construction.
    learner.onStarted = [this] {
        if (onLearnStarted)
            onLearnStarted();
    };
    learner.onTake = [this] (const GateLearner::Take& take) {
        if (onStatus)
            onStatus (gateTakeText (take));
    };
}

GateConsole::~GateConsole()
{
    // Makes every weak reference read null from here on, so a menu choice arriving later is
    // dropped by showMenu's callback.
    masterReference.clear();
}

juce::PopupMenu GateConsole::buildMenu() const
{
    const bool isOn = above (gateOn);
    const float thr = plain (threshold);
    const bool metal = above (decay);
    const bool atEnd = above (mutePos);

    juce::PopupMenu menu;
    menu.addItem (on, "ON", true, isOn);
    menu.addSeparator();
    menu.addSectionHeader (isOn ? "GATE  " + juce::String ((int) std::nearbyint (thr)) + " DB" : juce::String ("GATE  OFF"));
    // Without the gate's threshold and switch there is nothing to learn.
    if (gateOn != nullptr && threshold != nullptr)
        menu.addItem (learn, "LEARN", true, learner.isRunning());
    menu.addSeparator();
    // A preset is ticked only while the gate is on, the threshold lies less than 0.5 dB away and
    // the decay fits too. With NORMAL decay, -60.3 ticks SOFT and -60.5 ticks nothing; -40 needs
    // METAL to tick HARD.
    menu.addItem (soft, "SOFT   -60", true, isOn && std::abs (thr + 60.0f) < 0.5f && ! metal);
    menu.addItem (medium, "MEDIUM -50", true, isOn && std::abs (thr + 50.0f) < 0.5f && ! metal);
    menu.addItem (hard, "HARD   -40", true, isOn && std::abs (thr + 40.0f) < 0.5f && metal);

    juce::PopupMenu decayMenu;
    decayMenu.addItem (decayNormal, "NORMAL", true, ! metal);
    decayMenu.addItem (decayMetal, "METAL", true, metal);
    menu.addSubMenu ("DECAY", decayMenu);

    juce::PopupMenu mutesMenu;
    const auto* choices = dynamic_cast<const juce::AudioParameterChoice*> (mutePos);
    // The labels come from the parameter's own choices. A parameter of another type or a list that
    // is too short gives an empty label instead of reading past the end.
    const auto choice = [choices] (int i) { return choices != nullptr && i < choices->choices.size() ? choices->choices[i] : juce::String(); };
    mutesMenu.addItem (mutesAtStart, choice (0), true, ! atEnd);
    mutesMenu.addItem (mutesAtEnd, choice (1), true, atEnd);
    menu.addSubMenu ("MUTES AT", mutesMenu);

    if (isBass)
    {
        menu.addSeparator();
        menu.addItem (reset, "RESET");
    }
    return menu;
}

void GateConsole::set (PolledAttachment* attachment, float value)
{
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture (value);
}

void GateConsole::handle (int id, std::optional<float> bottom)
{
    switch (id)
    {
        case on:
            if (! above (gateOn))
            {
                // The threshold is written before the switch, so the gate does not come on at its
                // old threshold first. Without a value the old threshold is kept.
                if (bottom.has_value())
                    set (thresholdAttachment.get(), *bottom);
                set (onAttachment.get(), 1.0f);
            }
            else
                set (onAttachment.get(), 0.0f);
            break;
        // Picking LEARN while one is running starts it afresh; it does not stop it.
        case learn: learner.begin(); break;
        case soft:
        case medium:
        case hard:
            // A preset also switches the gate on and settles the decay: HARD writes on, -40 and
            // METAL, while SOFT and MEDIUM write NORMAL. A new switch or threshold value also
            // cancels a running learn on its next tick.
            set (onAttachment.get(), 1.0f);
            set (thresholdAttachment.get(), id == soft ? -60.0f : id == medium ? -50.0f : -40.0f);
            set (decayAttachment.get(), id == hard ? 1.0f : 0.0f);
            break;
        case decayNormal:
        case decayMetal: set (decayAttachment.get(), id == decayMetal ? 1.0f : 0.0f); break;
        case mutesAtStart:
        case mutesAtEnd: set (mutePosAttachment.get(), id == mutesAtEnd ? 1.0f : 0.0f); break;
        case reset:
            // The on switch is left out, so a reset never turns the gate on or off.
            for (auto* p : { threshold, decay, mutePos })
                resetToDefault (p);
            break;
        default: break;
    }
}

void GateConsole::showMenu (juce::Point<int> screenPos, std::optional<float> bottom)
{
    // The callback holds a weak reference because the console may be destroyed before a choice
    // arrives.
    juce::WeakReference<GateConsole> self (this);
    showMenuHooked (buildMenu(), at (screenPos), [self, bottom] (int id) {
        if (auto* console = self.get())
            console->handle (id, bottom);
    });
}

namespace limitermenu
{
juce::PopupMenu build (juce::AudioProcessorValueTreeState& parameters, bool bass)
{
    const auto* onParameter = parameters.getParameter ("limiter_on");
    const auto* ceilingParameter = parameters.getParameter ("limiter_ceiling");
    const bool isOn = above (onParameter);
    const float ceiling = plain (ceilingParameter);
    // The 0.05 dB tolerance matches the one decimal in the header: -1.04 reads as -1.0 and ticks
    // NORMAL. Nothing is ticked while the limiter is off.
    const auto near = [isOn, ceiling] (float v) { return isOn && std::abs (ceiling - v) < 0.05f; };

    juce::PopupMenu menu;
    menu.addItem (on, "ON", true, isOn);
    menu.addSeparator();
    menu.addSectionHeader (isOn ? "LIMITER  " + juce::String (ceiling, 1) + " DB" : juce::String ("LIMITER  OFF"));
    menu.addItem (safety, "SAFETY  -0.3", true, near (-0.3f));
    menu.addItem (normal, "NORMAL  -1.0", true, near (-1.0f));
    menu.addItem (tight, "TIGHT   -3.0", true, near (-3.0f));
    if (bass)
    {
        menu.addSeparator();
        menu.addItem (reset, "RESET");
    }
    return menu;
}

void handle (int id, juce::AudioProcessorValueTreeState& parameters)
{
    auto* onParameter = parameters.getParameter ("limiter_on");
    auto* ceilingParameter = parameters.getParameter ("limiter_ceiling");
    switch (id)
    {
        case on: setPlain (onParameter, above (onParameter) ? 0.0f : 1.0f); break;
        // Only the ceiling returns to its default; the switch stays as it is.
        case reset: resetToDefault (ceilingParameter); break;
        case safety:
        case normal:
        case tight:
            // Choosing a ceiling also switches the limiter on, which the ticks in build() require.
            setPlain (onParameter, 1.0f);
            setPlain (ceilingParameter, id == safety ? -0.3f : id == normal ? -1.0f : -3.0f);
            break;
        default: break;
    }
}

// The tree is captured by reference, so it must live at least as long as `owner`. With a null
// owner no choice ever acts.
void show (juce::AudioProcessorValueTreeState& parameters, bool bass, juce::Component* owner, juce::Point<int> screenPoint)
{
    // The choice is dropped once the editor is gone: the tree may be gone with it.
    juce::Component::SafePointer<juce::Component> alive (owner);
    showMenuHooked (build (parameters, bass), at (screenPoint), [alive, &parameters] (int id) {
        if (alive != nullptr)
            handle (id, parameters);
    });
}
} // namespace limitermenu
} // namespace tonewell
