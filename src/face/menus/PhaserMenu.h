#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The phaser's settings as a popup menu: named rate steps with a free slider, depth and
// feedback steps, stage counts and place. Each item sets its parameter itself as one host
// gesture; its id is -1, so the menu's result does not matter. Message thread.
namespace tonewell::phasermenu
{
// "0.2 Hz", "1 Hz", "0.05 Hz": two decimals below 1, one from 1 up, trailing zeros dropped.
juce::String hzLabel (float hz);
// "85 %": the value x 100 rounded (ties to even).
juce::String percentLabel (float value);

// One item per step and, when the value matches none, a disabled ticked "(custom)" line in
// its sorted place.
template <size_t N>
void addSteps (juce::PopupMenu& menu, juce::RangedAudioParameter& parameter, const float (&steps)[N], juce::String (&label) (float));

// One item per choice, ticked at the current one.
void addChoices (juce::PopupMenu& menu, juce::AudioParameterChoice& parameter,
                 const std::function<juce::String (int, const juce::String&)>& label);

// The five submenus "RATE", "DEPTH", "FEEDBACK", "STAGES", "PLACE"; nothing when the
// product lacks one of the phaser's parameters.
void add (juce::PopupMenu& menu, juce::AudioProcessorValueTreeState& state);

// Sets a parameter to a real value as one host gesture.
void setAsGesture (juce::RangedAudioParameter& parameter, float value);
} // namespace tonewell::phasermenu
