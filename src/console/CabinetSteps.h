#pragma once

#include "products/Rig.h"

#include <optional>

namespace tonewell::face
{
// The stepped cabinet slider and the CAB legend: one step per cabinet of the product's
// fixed list or of the rig's cabinet files, never fewer than two. Message thread.
class CabinetSteps
{
public:
    static constexpr float dimmedAlpha = 0.35f;

    // The slider's step count for a list of n cabinets.
    static int countFor (int cabinets);

    // The step a slider of `steps` steps stands at: 0 below two steps.
    static int stepOf (int steps, float value);

    // The value of step `step`, at most 1.
    static float valueOf (int steps, int step);

    // When the count changes, the slider keeps its step, clamped to the new count.
    static float keptValue (int oldSteps, float value, int newSteps);

    // Where the slider goes for the rig's current cabinet; nothing when it has fewer than
    // two steps or the current user cabinet is not in the list.
    static std::optional<float> valueForCurrent (channels::Rig& rig, int steps);

    // A fixed list, or more than one file to choose from, lets the slider move; a slider
    // that cannot move is drawn at `dimmedAlpha`.
    static bool isEnabled (bool fixedList, int cabinets);

    // What the slider's step hook does with step i: a fixed list takes the slot, a file
    // list loads file i unless it is already the current one; either way the cabinet is
    // switched on. False, with nothing done, for a list of fewer than two files (the
    // slider then has no hook). The caller refreshes the legend afterwards.
    static bool stepTo (channels::Rig& rig, int step);

    // The cabinets the slider steps through.
    static int cabinetCount (const channels::Rig& rig);

    // The CAB legend's value: "OFF", the cabinet's name, or empty when there is none.
    // `sliderStep` is the slider's step, -1 without a slider.
    static juce::String legendValue (channels::Rig& rig, int sliderStep);

private:
    static juce::String featuredName (const char* cabinetId);
};
} // namespace tonewell::face
