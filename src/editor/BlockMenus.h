#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <initializer_list>
#include <vector>

// The stations' options menus: "ON", choice lists, preset steps and "RESET". Built when
// opened from the parameter tree; every action looks its parameter up again when it runs
// and changes it in its own gesture. Message thread.
namespace tonewell::bass
{
// A menu and one action per selectable item (item id n runs action n - 1).
struct Menu
{
    juce::PopupMenu popup;
    std::vector<std::function<void()>> actions;
};

using Text = std::function<juce::String (float)>;

// The complete menu of a strip station by its title; empty for stations without options.
Menu blockMenu (juce::AudioProcessorValueTreeState& state, const juce::String& station);

// Shows the menu at the target (through showMenuHooked) and runs the chosen action while
// the target still exists.
void show (Menu menu, juce::Component* target);

// A block's right-click: the nearest MenuOpener up from `source` opens the station's menu;
// without one the menu is built and shown at `source`.
void open (juce::AudioProcessorValueTreeState& state, juce::Component* source, const juce::String& station);

void addToggle (Menu& menu, juce::PopupMenu& into, juce::AudioProcessorValueTreeState& state, const char* id, const juce::String& label);
void addChoices (Menu& menu, juce::AudioProcessorValueTreeState& state, const char* id, const juce::String& label);
void addSteps (Menu& menu, juce::PopupMenu& into, juce::AudioProcessorValueTreeState& state, const char* id, std::initializer_list<float> steps,
               const Text& text, bool markCurrent, std::function<void()> afterSet);
void addStepsMenu (Menu& menu, juce::AudioProcessorValueTreeState& state, const char* id, const juce::String& label,
                   std::initializer_list<float> steps, const Text& text);
void addHpf (Menu& menu, juce::PopupMenu& into, juce::AudioProcessorValueTreeState& state);
void addLpf (Menu& menu, juce::PopupMenu& into, juce::AudioProcessorValueTreeState& state);
void addReset (Menu& menu, juce::AudioProcessorValueTreeState& state, const juce::String& station);

Menu filterMenu (juce::AudioProcessorValueTreeState& state, Menu menu);
Menu delayMenu (juce::AudioProcessorValueTreeState& state, Menu menu);
Menu reverbMenu (juce::AudioProcessorValueTreeState& state, Menu menu);
Menu ampMenu (juce::AudioProcessorValueTreeState& state, Menu menu);
Menu cabMenu (juce::AudioProcessorValueTreeState& state, Menu menu);

juce::String hzText (float v);
juce::String msText (float v);
juce::String percentText (float v);
} // namespace tonewell::bass
