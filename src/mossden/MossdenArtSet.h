#pragma once

#include <juce_graphics/juce_graphics.h>

// The Mossden amp's pictures: the cockpit and its controls, loaded once per process from the
// product's art folder (or MOSSDEN_ART_DIR, file by file), and the still sky of each channel,
// read afresh on every call. A picture that cannot be read stays null; its user falls back.
// Message thread.
namespace tonewell::mossden
{
struct Art
{
    juce::Image cockpit, knobDrive, knobTone, socket, throttleGrip, guardClosed, guardOpen, guardOn, faderCap;
    juce::Image lamps[4];
};

// The art set, loaded by the first call.
const Art& art();

// Loads the set now (the accessor's work; tests use it to count loads).
Art loadArtSet();

// The still sky file of a channel (clamped to 0..3): "sky-clean.jpg" ... "sky-hi-gain.jpg".
const char* skyStillFile (int channel);

// The still sky picture of a channel, clamped to 0..3; null when it cannot be read.
juce::Image skyStill (int channel);

// How many times the art set was loaded in this process.
int artLoads();

extern const char* const productName;  // "MossdenAmp"
extern const char* const artVariable;  // "MOSSDEN_ART_DIR"
} // namespace tonewell::mossden
