#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tonewell::face
{
// What the console's tuner, input, output, settings, gate, boost, delay and reverb menus
// ask of the console around them. The console fills these in; an empty function reads as
// false or does nothing, so tests fill only what they look at. Message thread.
struct ConsoleSide
{
    // Closes an open tap-tempo gesture; every menu but delay and reverb calls it first.
    std::function<void()> endTap;
    // Shows a panel on the console's sheet, which owns it from then on.
    std::function<void (std::unique_ptr<juce::Component>)> showSheet;

    // The standalone window's full-screen state and its switch.
    std::function<bool()> fullScreen;
    std::function<void (bool)> setFullScreen;
    // The product's own window entries at the top of the settings menu; empty: the
    // console's default ones.
    std::function<void (juce::PopupMenu&)> addWindowSections;
    // Whether the standalone program's plug-in holder exists (never in a plug-in).
    std::function<bool()> holderExists;

    // The gate learner: running, and start a learn.
    std::function<bool()> gateLearning;
    std::function<void()> learnGate;

    // The drive-response choice: true while the DRIVE knob turns in steps.
    std::function<bool()> driveSteps;
    std::function<void (bool)> setDriveSteps;

    // The console's parameter watches of "delay_div" and "reverb_type": each sets its
    // parameter to a choice index as one complete host gesture.
    std::function<void (int)> setDivision;
    std::function<void (int)> setReverbType;

    // The product's MIDI command list, shown by the MIDI panel.
    juce::String midiText;
};
} // namespace tonewell::face
