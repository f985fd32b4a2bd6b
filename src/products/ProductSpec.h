#pragma once

#include "face/Ink.h"
#include "face/MarkDrawing.h"
#include "products/Channels.h"
#include "worlds/Drive.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
class ProcessorFace;

// The descriptor of one dashboard amp (BrassLark, TinFinch, CopperWren): what the three
// otherwise identical product records differ in. Static, built once on first use and
// read-only afterwards, so any thread may read it. The dashboard's geometry is found by the
// product's name in the dashboard library, which sits above the records.
struct ProductSpec
{
    const char* name = nullptr;
    const channels::Channels* channels = nullptr;
    const char* artVariable = nullptr;   // environment variable naming the art folder
    juce::Colour lightColour;            // rings round the knobs
    face::Ink ink;
    juce::Colour shadowColour;           // drop copy under captions; alpha 0 = none
    juce::String commands;               // the art folder's "midi.txt", read once
    brasslark::WorldFactory makeWorld;   // a new world on each call
    juce::StringArray viewModeLabels;    // the windscreen's modes: GPU, "1993 (CPU)", "Still"
    const char* driveCaption = "";
    bool showEmblem = true;
    const char* inputLabel = "";
    const char* outputLabel = "";
    bool channelNamesInHeader = false;
    int firstScreen = 3;                 // monitor mode without a stored "screen"
    bool emblemGlows = false;            // the emblem drawn lit, in emblemGlowLook
    face::EmblemGlowLook emblemGlowLook;
    juce::Colour markRing;               // the drawn mark's ring; alpha 0 = none
    face::MarkStyle markLook { juce::Colour (0xff8a8698), juce::Colour (0xff4b4858), 0.8f, 0.28f, juce::Colour (0xffd8d2ee) };
    bool emblemPicture = true;
};

namespace brasslark
{
// The dashboard editor of a wherry product, built when its art is installed. Defined by the
// dashboard library, which the products' library links in its interface as it does the
// console: the record's editor factory needs it.
juce::AudioProcessorEditor* makeDashboardEditor (ProcessorFace& processor);
} // namespace brasslark
} // namespace tonewell
