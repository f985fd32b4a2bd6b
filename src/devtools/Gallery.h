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

// A component drawn whole at its own size, as the gallery shows it.
juce::Image snapshot (juce::Component& c);

// Opens every editor and panel that exists, headless, in its named states and draws each.
// Message thread, with JUCE's GUI initialised.
std::vector<Shot> renderGallery();

// Writes one PNG per shot, `index.html` (the contact sheet) and `shots.txt` (name, width,
// height per line) into the folder. Returns an error in plain words, empty on success.
juce::String writeGallery (const std::vector<Shot>& shots, const juce::File& folder);
} // namespace tonewell::devtools
