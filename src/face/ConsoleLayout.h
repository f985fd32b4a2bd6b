#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tonewell::face
{
// One key of the current channel: the key slot it drives and the device switch behind it.
struct KeyControl
{
    int slot = 0;          // key slot 0..7
    int switchIndex = -1;  // position in the channel's switch list; -1 = a key the product owns
    int onChoice = -1;     // the choice that lights the key; -1 for an owned key
    int offChoice = -1;    // a two-state switch's off choice; -1 otherwise
    juce::String name;     // the switch's name as the device gives it
    juce::String caption;
    juce::String group;    // shown once over a run of keys of one multi-choice switch
};

// Where the current channel's knobs, keys and group legends sit on the stage. The console
// keeps the current one; the picture keeps a copy to draw the tone curves and the key frame.
struct ConsoleLayout
{
    struct Knob
    {
        juce::Rectangle<float> box, captionBox;
        juce::String caption;
        int index = 0;
        juce::String parameterId;
        std::vector<float> curve; // 40 values in 0..1, or empty
    };

    struct Key
    {
        juce::Rectangle<float> box, captionBox;
        juce::String text;
        bool shown = true;
        bool captionOnKey = false;
        bool lit = false; // the key is on: its caption is drawn at full ink
    };

    struct Group
    {
        juce::Rectangle<float> box;
        juce::String text;
    };

    std::vector<Knob> knobPlaces;
    float knobScale = 1.0f;
    float curveHeight = 16.0f;
    std::vector<Key> keyPlaces;
    std::vector<Group> groups;
    int firstControlKey = 2;
    juce::Rectangle<float> keyFrame;
    float keyScale = 1.0f;
};
} // namespace tonewell::face
