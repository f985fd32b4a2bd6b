#pragma once

#include "console/ConsoleLook.h"
#include "console/ConsolePlaces.h"
#include "dashboard/DashLayout.h"

namespace tonewell::brasslark
{
// How a product shows its emblem on the dashboard.
enum class EmblemShow
{
    none,
    plain,
    glowing
};

// The dashboard art and texts the console's look is made of. The images belong to the
// product's art and must outlive the console; a null or invalid image counts as absent.
struct DashLookSources
{
    const juce::Image* knobDrive = nullptr;
    const juce::Image* knobTone = nullptr;
    const juce::Image* sliderCap = nullptr;
    const juce::Image* faderCap = nullptr;
    const juce::Image* lamps[4] = {};
    juce::String markSvg;  // the product's own mark; empty = the built-in mark
    juce::String midiText; // the product's MIDI command list
    face::Ink ink;
    juce::Colour emblemColour, glowingEmblemColour;
    EmblemShow emblem = EmblemShow::none;
};

// The console's places for a dashboard: every field the dashboard does not set keeps its
// plain value (hole boxes empty, fader caps unsquashed, zero elsewhere).
face::ConsolePlaces consolePlaces (const DashLayout& layout, EmblemShow emblem);

// The console's look for a dashboard.
face::ConsoleLook consoleLook (const DashLookSources& sources);
} // namespace tonewell::brasslark
