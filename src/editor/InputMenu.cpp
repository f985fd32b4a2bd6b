/*
 * Builds the input and hum menu from a plain snapshot and turns the picked id back into an action.
 * show() fills a State from the processor, the preferences and the learners, build() encodes each
 * choice as an item id, and handle() decodes that id and calls one of the Actions. An id has
 * meaning just for the State it was built from, so both steps must get the same one.
 */
#include "editor/InputMenu.h"

#include "editor/ChoiceHeader.h"
#include "editor/GateLearner.h"
#include "editor/UiText.h"
#include "processor/ProcessorFace.h"
#include "processor/Preferences.h"
#include "processor/Product.h"

#include <cmath>

namespace tonewell::inputmenu
{
namespace
{
const char* const inputNames[] = { "Left", "Right", "L+R" };
constexpr int inputCount = 3;
} // namespace

juce::String autoLabel (bool automatic, bool heard, int mainsHz)
{
    if (! automatic)
        return "Auto";
    // The dash is spelt as UTF-8 bytes, so the literal has to go through fromUTF8; juce::String's
    // plain char constructor expects ASCII.
    return juce::String::fromUTF8 ("Auto \xe2\x80\x94 ") + (heard ? juce::String (mainsHz) + " Hz" : juce::String ("listening"));
}

juce::PopupMenu build (const State& state)
{
    juce::PopupMenu menu;
    // A picker takes precedence over the channel count: while one exists, the Left, Right and L+R
    // items below are not offered.
    if (state.picker != nullptr)
    {
        // The standalone program: the interface's own inputs, with their meters.
        auto& picker = *state.picker;
        if (picker.inputNames.isEmpty())
        {
            menu.addSectionHeader ("IN  NO AUDIO INPUT");
            menu.addItem (hint, "Choose an audio interface in the program's options", false);
        }
        else
        {
            // The menu stays open while inputs are picked: the header reads the choice live.
            auto header = std::make_unique<standaloneInputs::ChoiceHeader> (picker);
            auto list = std::make_unique<standaloneInputs::InputList> (picker);
            // The menu takes header and list as separate items, so the callback holds a
            // SafePointer and does nothing once the header is gone. It is set before the moves
            // below, which leave both local pointers empty.
            list->onChosen = [shown = juce::Component::SafePointer<juce::Component> (header.get())] {
                if (shown != nullptr)
                    shown->repaint();
            };
            menu.addCustomItem (hint + 2, std::move (header), nullptr, "IN");
            menu.addCustomItem (hint + 1, std::move (list), nullptr, "Inputs");
            menu.addItem (hint, juce::String::fromUTF8 ("Click: that input alone \xc2\xb7 Shift-click: mix it in"), false);
        }
        menu.addSeparator();
    }
    else if (state.inputChannels >= 2)
    {
        // Only a guitar rig in stereo is locked: bass false and stereo true give false. The items
        // then stay visible but disabled, and none is ticked.
        const bool choosable = state.bass || ! state.stereo;
        menu.addSectionHeader (choosable ? "IN" : "IN  BOTH, IN STEREO");
        for (int i = 0; i < inputCount; ++i)
        {
            juce::String text (inputNames[i]);
            if (i == 2)
                text << ", combs a DI with a mic";
            menu.addItem (firstInput + i, text, choosable, choosable && state.choice == i);
        }
        menu.addSeparator();
    }

    // While the remover is off, the tick stays on the setting that On would bring back: mains 0
    // with lastOn 3 ticks Auto and leaves On unticked.
    const int effective = state.mains != 0 ? state.mains : state.lastOn;
    menu.addSectionHeader ("HUM");
    menu.addItem (humLearn, "Learn", true, state.learning);
    menu.addItem (humOn, "On", true, state.mains != 0);
    menu.addItem (hum50, "50 Hz", true, effective == 1);
    menu.addItem (hum60, "60 Hz", true, effective == 2);
    menu.addItem (humAuto, state.autoLabel, true, effective == 3);
    // Three knobs at most, because handle() accepts knob ids below 4 x firstKnob.
    for (size_t k = 0; k < state.knobs.size() && k < 3; ++k)
    {
        const auto& knob = state.knobs[k];
        juce::PopupMenu values;
        // Each knob has a block of 100 ids: value 4 of the second knob gets 100 x 2 + 4 = 204. The
        // tick needs an exact match with the current value.
        for (size_t j = 0; j < knob.values.size(); ++j)
            values.addItem (firstKnob * int (k + 1) + int (j), knob.format ? knob.format (knob.values[j]) : juce::String (knob.values[j]),
                            true, knob.values[j] == knob.current);
        menu.addSubMenu (knob.title + "  " + (knob.format ? knob.format (knob.current) : juce::String (knob.current)), values);
    }
    return menu;
}

void handle (int id, const State& state, const Actions& actions)
{
    if (id >= firstInput && id < firstInput + inputCount)
    {
        if (actions.setInput)
            actions.setInput (id - firstInput);
        return;
    }
    if (id >= firstKnob && id < 4 * firstKnob)
    {
        // The reverse of the numbering in build(): 204 gives k = 204 / 100 - 1 = 1 and j = 4. Both
        // are checked against the lists before use.
        const auto k = size_t (id / firstKnob - 1), j = size_t (id % firstKnob);
        if (k < state.knobs.size() && j < state.knobs[k].values.size() && state.knobs[k].set)
            state.knobs[k].set (state.knobs[k].values[j]);
        return;
    }
    switch (id)
    {
        case humLearn:
            if (actions.learnHum)
                actions.learnHum();
            break;
        case humOn:
            // On acts as a switch: from off it restores the last setting, otherwise it passes 0.
            if (actions.setMains)
                actions.setMains (state.mains == 0 ? state.lastOn : 0);
            break;
        case hum50:
        case hum60:
        case humAuto:
            // Ids 3, 4 and 5 become mains 1, 2 and 3, so these three Ids must stay consecutive and
            // in the order of the mains codes.
            if (actions.setMains)
                actions.setMains (id - hum50 + 1);
            break;
        // The hint rows and 0, JUCE's result for a dismissed menu, end here without effect.
        default: break;
    }
}

void show (ProcessorFace& processor, HumLearner& hum, GateLearner& gate, juce::Component* owner, juce::Point<int> screenPoint)
{
    const auto& product = processor.getProduct();
    const auto* stereo = processor.getParameterTree().getRawParameterValue ("stereo_mode");
    const auto& remover = processor.getHumFilter();

    State state;
    state.inputChannels = processor.getTotalNumInputChannels();
    state.bass = product.bass();
    // The raw parameter value is a float, so it is rounded before the comparison; a product
    // without this parameter counts as not stereo.
    state.stereo = stereo != nullptr && std::lround (stereo->load()) == 1;
    state.choice = processor.inputChoice.load();
    state.mains = *prefs::humMains (product);
    state.lastOn = *prefs::humLastOn (product);
    state.learning = hum.isRunning();
    state.autoLabel = autoLabel (state.mains == 3, remover.mainsHeard(), remover.activeMains());
    state.knobs = prefs::humtune::knobs (product);
    state.picker = standaloneInputs::Picker::current();

    Actions actions;
    actions.setInput = [&processor] (int choice) {
        // Picking the input already in use returns early, so the host is not told of a change that
        // did not happen.
        if (processor.inputChoice.load() == choice)
            return;
        processor.setInputChoice (choice);
        processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails{}.withNonParameterStateChanged (true));
    };
    actions.learnHum = [&hum, &gate] {
        gate.cancel();
        hum.begin();
    };
    actions.setMains = [&product] (int choice) { prefs::setHumMains (product, choice); };

    juce::Component::SafePointer<juce::Component> alive (owner);
    const auto options = juce::PopupMenu::Options().withTargetScreenArea ({ screenPoint.x, screenPoint.y, 1, 1 });
    // State and actions are captured by value, so the id is decoded against the lists the menu was
    // built from. The actions themselves refer to the processor and the learners by reference, so
    // they run only while the owner still exists.
    showMenuHooked (build (state), options, [alive, state, actions] (int id) {
        if (alive != nullptr)
            handle (id, state, actions);
    });
}
} // namespace tonewell::inputmenu
