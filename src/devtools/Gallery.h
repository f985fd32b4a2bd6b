#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tonewell::devtools
{
// One picture of the gallery: a named state of an editor or panel.
struct Shot
{
    juce::String name;    // file name stem, also the caption
    juce::String caption; // what the state shows
    juce::Image image;
};

// What the contact sheet lists of a shot once its picture is written.
struct ShotEntry
{
    juce::String name, caption;
    int width = 0, height = 0;
};

// A component drawn whole at its own size, as the gallery shows it.
juce::Image snapshot (juce::Component& c);

// The gallery comes in parts, each the named states of a few editors or panels, numbered in
// the contact sheet's order. A part opens what it draws itself, headless, and draws the same
// pictures in a process of its own as after the other parts, so parts can be drawn side by
// side. Message thread, with JUCE's GUI initialised.
int galleryPartCount();
juce::String galleryPartName (int part);
// A part that takes tens of seconds or more (the GL worlds on a software renderer).
bool galleryPartIsSlow (int part);
std::vector<Shot> renderGalleryPart (int part);

// Writes one PNG per shot into the folder (made when missing) and appends their entries to
// `written`. Returns an error in plain words, empty on success.
juce::String writeShots (const std::vector<Shot>& shots, const juce::File& folder, std::vector<ShotEntry>& written);

// Writes `index.html` (the contact sheet) and `shots.txt` (name, width, height per line) of
// the entries, in their order, into the folder. Returns an error in plain words, empty on
// success.
juce::String writeContactSheet (const std::vector<ShotEntry>& entries, const juce::File& folder);
} // namespace tonewell::devtools
