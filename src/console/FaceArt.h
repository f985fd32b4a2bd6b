#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tonewell::face
{
// The art of one amp product's face as its console reads it: the background, the knob,
// slider and fader pieces, the lamps, the mark and the MIDI command list. A piece the art
// folder lacks is drawn plainly instead (lamps are then drawn by the lamp itself), so a
// face opens whenever its background is installed. Message thread.
struct FaceArt
{
    juce::Image background, drive, tone, sliderCap, faderCap;
    juce::Image lamps[4];
    // Optional: the socket under a tone knob and the key frame's left end, middle cell and
    // right end, for faces whose background leaves those to the channel's layout.
    juce::Image socket, keyFrame[3];
    juce::String mark, midiText;

    // The key frame's art files, left end first.
    static constexpr const char* keyFrameFiles[3] = { "key-frame-left.webp", "key-frame-cell.webp", "key-frame-right.webp" };

    // The product's art from its Faces folder (or its art variable's folder).
    static FaceArt load (const juce::String& product, const char* backgroundFile, const char* artVariable);

    // Plain pieces for art that is missing: a knob, a slider plate and a fader cap.
    static juce::Image plainKnob (int size, juce::Colour body);
    static juce::Image plainCap (int width, int height, juce::Colour body);
};
} // namespace tonewell::face
