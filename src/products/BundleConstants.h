#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// What the amp editors of the bundle share: their settings keys with the rules for
// reading them back, their choice words, the face colours and the stage geometry (pixels
// of the 1672 x 941 design stage). Created at load, read-only afterwards.
namespace tonewell::keys
{
extern const juce::Identifier drive_steps;    // bool: the console's drive moves in steps
extern const juce::Identifier capture_folder; // folder of "Save the capture"
extern const juce::Identifier cab_folder;     // folder of the console's cabinet file commands
extern const juce::Identifier stars;          // Mossden sky mode, a word of mossden::starsModes
extern const juce::Identifier window;         // Mossden sky rate setting, 0..5
extern const juce::Identifier landscape;      // world view mode of the dashboard and Solvane editors
extern const juce::Identifier landscape_fps;  // frame rate of that world view
extern const juce::Identifier screen;         // dashboard screen setting, 1..5
extern const juce::Identifier wipers;         // dashboard wiper setting, 0..3
extern const juce::Identifier searchlights;   // dashboard searchlights setting
} // namespace tonewell::keys

namespace tonewell::face
{
extern const juce::StringArray driveStepsChoices; // "Smoothly", "In steps"
extern const juce::Colour inkColour;
} // namespace tonewell::face

namespace tonewell::mossden
{
extern const juce::StringArray leverLabels;
extern const juce::StringArray starsModes;

// The stored sky word: the environment's MOSSDEN_SKY when it names a mode, else the stored
// word when it names one, else the first mode. `environment` may be null.
juce::String readStars (const juce::var& stored, const char* environment);
// The stored window setting, 3 when missing, clamped to 0..5.
int readWindow (const juce::var& stored);
// The sky timer rate the window setting selects: 0 stops it.
int skyRateHz (int window);

// A rectangle followed by three more numbers, copied whole into the editor's places.
struct BoxWithExtras
{
    juce::Rectangle<float> box;
    std::array<float, 3> extras;
};

extern const juce::Rectangle<float> windshield;
extern const juce::Rectangle<float> glass;
extern const BoxWithExtras rightBox;
extern const juce::Rectangle<float> leverFrame;
extern const juce::Rectangle<float> turboFrame;
extern const std::array<juce::Rectangle<float>, 3> lowerRow;
extern const std::array<juce::Rectangle<float>, 2> leftColumns;
extern const std::array<juce::Rectangle<float>, 2> rightColumns;
extern const juce::Rectangle<float> innerLeftColumn;
extern const juce::Rectangle<float> bottomBox;
extern const std::array<juce::Rectangle<float>, 4> cornerTags;
extern const juce::Rectangle<float> footTagRight;
extern const juce::Rectangle<float> footTagLeft;
extern const juce::Rectangle<float> centreBadge;
} // namespace tonewell::mossden

namespace tonewell::brasslark
{
extern const juce::StringArray landscapeModes;
extern const juce::Colour orangeTranslucent;

// The stored screen setting, the editor's current value when missing, clamped to 1..5.
int readScreen (const juce::var& stored, int current);
// The stored wiper setting, 1 when missing, clamped to 0..3.
int readWipers (const juce::var& stored);
// The stored searchlights setting, 0 when missing.
int readSearchlights (const juce::var& stored);
} // namespace tonewell::brasslark

namespace tonewell::solvane
{
extern const juce::StringArray landscapeModes;
extern const juce::StringArray landscapeLabels;
extern const juce::Colour orangeTranslucent;
extern const juce::Colour nearBlack;
extern const juce::Colour cream;
extern const juce::Colour umber;
extern const juce::Colour peach;
extern const juce::Rectangle<float> stageBounds;
} // namespace tonewell::solvane

namespace tonewell::face
{
// The stored landscape word when it is one of modes, else the first mode.
juce::String readLandscape (const juce::var& stored, const juce::StringArray& modes);
// The world view's frame rate: 30 below a stored 60, else 60; 60 when missing.
int readLandscapeFps (const juce::var& stored);
} // namespace tonewell::face
