#pragma once

#include <juce_core/juce_core.h>

// The sky modes by name: 0 "opengl", 1 "cpu", 2 "off". Pure.
namespace tonewell::mossden
{
enum SkyMode
{
    openglSky = 0,
    cpuSky = 1,
    offSky = 2
};

// The name of a mode; empty outside the list.
juce::String skyModeName (int mode);

// The mode a run starts in: MOSSDEN_SKY's value (any case) when it names a mode, else the
// stored "stars" word compared exactly; a word that names no mode gives the OpenGL sky.
int initialSkyMode (const juce::String& environment, const juce::String& stored);

// The "window" setting clamped to the monitor's views 0..5 (3 when it is not a number).
int windowViewOf (const juce::var& stored);

// The window views by index; the menu shows view 0 as "Stars only".
const juce::StringArray& windowViews();
} // namespace tonewell::mossden
