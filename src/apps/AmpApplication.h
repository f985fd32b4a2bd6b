#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
// The application of an amp program: its settings file ("~/.config/<name>.settings"),
// start and quit around one `AmpProgram`. Each program's entry makes one with its name.
juce::JUCEApplicationBase* createAmpApplication (const char* name, const char* version);
} // namespace tonewell
