#pragma once

#include "editor/HumLearner.h"
#include "editor/InputPicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tonewell
{
class ProcessorFace;
class GateLearner;

// The IN column's menu: which input feeds the rig (left, right or both; shown but locked
// while a guitar rig runs in stereo) and the hum remover: a learn, its switch, the mains
// and its three settings. Built as a plain menu first, then shown. Message thread.
namespace inputmenu
{
enum Ids
{
    humLearn = 1,
    humOn = 2,
    hum50 = 3,
    hum60 = 4,
    humAuto = 5,
    firstKnob = 100, // 100 x (knob + 1) + value
    firstInput = 1000,
    hint = 0x7f000001
};

struct State
{
    int inputChannels = 2;
    bool bass = false;
    bool stereo = false; // "stereo_mode" is Stereo
    int choice = 0;      // 0 left, 1 right, 2 both
    int mains = 0;       // 0 off, 1 = 50, 2 = 60, 3 automatic
    int lastOn = 3;
    bool learning = false;
    juce::String autoLabel { "Auto" };
    std::vector<prefs::humtune::Knob> knobs;
    standaloneInputs::Picker* picker = nullptr; // the standalone program's interface inputs
};

struct Actions
{
    std::function<void (int)> setInput;
    std::function<void()> learnHum;
    std::function<void (int)> setMains;
};

// "Auto", "Auto — listening", "Auto — 50 Hz".
juce::String autoLabel (bool automatic, bool heard, int mainsHz);

juce::PopupMenu build (const State& state);
void handle (int id, const State& state, const Actions& actions);

// Reads the processor and the learners, shows the menu at a screen point and acts while
// `owner` exists. Starting a hum learn ends a gate learn first.
void show (ProcessorFace& processor, HumLearner& hum, GateLearner& gate, juce::Component* owner, juce::Point<int> screenPoint);
} // namespace inputmenu
} // namespace tonewell
