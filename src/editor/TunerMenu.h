#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
struct Product;
class ProcessorFace;

// The tuner menu of the tuner strip: MUTE, the display (needle or strobe) and the tuning
// of the product's family. Built as a plain menu first (checked without showing), then
// shown; the chosen id goes to `handleTunerMenu`. Message thread.
namespace tunermenu
{
enum Ids
{
    mute = 1,
    needle = 100,
    strobe = 101,
    firstTuning = 200
};

struct State
{
    bool muted = false;
    int display = 0;   // 0 needle, 1 strobe
    bool bass = false; // which tuning family
    int tuningRow = 0; // row of the whole table
};

struct Actions
{
    std::function<void()> toggleMute;          // one undo step
    std::function<void (int)> setDisplay;      // 0..3
    std::function<void (const char*)> setTuning; // a tuning id of the family
};

juce::PopupMenu build (const State& state);

// Runs the action of a chosen id; 0 (dismissed) and unknown ids do nothing.
void handle (int id, const State& state, const Actions& actions);

// The menu on the processor: reads the state, shows the menu at a screen point and acts
// on the result while `owner` still exists.
void show (ProcessorFace& processor, juce::Component* owner, juce::Point<int> screenPoint);
} // namespace tunermenu

namespace prefs
{
// The product's cached display mode and tuning row (read once from its settings); the
// tuner menu and the setup panel's tuner page read and write these cells.
int& tunerDisplayCell (const Product& product);
int& tuningCell (const Product& product);

// Selects a tuning of the product's family (the family's first row for a null or foreign
// id): the cached row and "tuner_tuning" in the product's settings.
void setTuning (const Product& product, const char* id);

// The cached display mode and "tuner_display" in the product's settings.
void setTunerDisplay (const Product& product, int mode);
} // namespace prefs
} // namespace tonewell
