#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tonewell::face
{
// Where every control of an amp console sits on the 1672 x 941 design stage, handed in by
// the product editor and copied whole by the console. Points, boxes and sizes are in stage
// units; a colour whose alpha is 0 is derived from the product's look.
struct ConsolePlaces
{
    // A row of items: the row's area, the distance between item centres and the item size at
    // scale 1, the smallest scale the row may shrink to, and how spare room is used.
    struct Row
    {
        float x = 0, y = 0, width = 0, height = 0;
        float pitch = 0, size = 0;
        float minScale = 1;
        bool fill = false, spread = false;
    };

    struct MeterDots
    {
        int count = 0;
        float size = 0;
    };

    // The tuner's dial: centre, radius (above 0 selects the dial layout), half the sweep in
    // radians, and the note read-out box.
    struct TunerDial
    {
        juce::Point<float> pivot;
        float reach = 0, sweep = 0;
        juce::Rectangle<float> window;
    };

    juce::Rectangle<float> drive;
    Row knobRow;
    float knobDiameter = 0, knobCaptionY = 0, knobCaptionDrop = 0, curveHeight = 16;
    juce::Point<float> hpfKeyCentre, lpfKeyCentre;
    float keySize = 0;
    float filterKeyWidth = 0, filterKeyHeight = 0; // <= 0: keySize
    Row keyRow;
    float keyFrameLeft = 0, keyFrameRight = 0, keyFrameHeight = 0;
    float upperCaptionLine = 0, captionLine = 0, captionWidth = 0;
    bool staggerCaptions = false, captionsOnKeys = false;
    juce::Point<float> holes[6];            // UNDO, REDO, registers A to D
    float holeKeySize = 0;
    juce::Rectangle<float> holeBoxes[6];    // used where both sides are > 0
    bool showTempo = true;
    bool filterKeys = true;
    juce::Rectangle<float> sliders[3];      // reverb mix, delay mix, cabinet
    juce::Rectangle<float> reverbNameBox, delayArea, cabinetNameBox;
    float sliderCapAngle = 0, sliderCapLength = 0;
    float faderCapLength = 0, faderCapSquash = 0;
    juce::Rectangle<float> inMeter, inFader, outMeter, outFader;
    MeterDots meterDots;
    float lampDot = 0;
    juce::Rectangle<float> tuner;
    juce::Rectangle<float> lamps[4];        // input clip, output clip, gate, limiter
    std::vector<juce::Point<float>> emblemFace;
    juce::Rectangle<float> emblemMark;
    juce::Rectangle<float> version, load, memory, preset;
    juce::Rectangle<float> gateDoor, limiterDoor;
    float gateDoorAngle = 0, limiterDoorAngle = 0;
    bool doorsFit = false;
    const char* limiterText = "LIMITER";
    float readingPx = 0;
    bool readingsFit = false;
    juce::Colour readoutColour;
    juce::Colour versionColour;
    bool showPreset = true;
    bool tunerStrip = false;
    TunerDial tunerDial;
    bool tunerDialOn = false;
};
} // namespace tonewell::face
