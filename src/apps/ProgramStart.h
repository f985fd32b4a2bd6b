#pragma once

namespace juce
{
class JUCEApplicationBase;
}

namespace tonewell
{
// Each program's main. Checks first that the X display answers: JUCE opens it lazily and,
// when none answers, asserts in its windowing code and dies of a segmentation fault. With
// no display the program says so in one line on stderr (naming itself and the display it
// tried) and returns 1, before anything opens a window or a device or reads or writes its
// settings. Otherwise runs the JUCE application `create` makes, as JUCE's own main does.
int runProgram (const char* name, juce::JUCEApplicationBase* (*create)(), int argc, char* argv[]);
} // namespace tonewell
