#pragma once

#include <functional>

namespace tonewell
{
class ProcessorFace;
}

namespace tonewell::face
{
// How the console's DRIVE knob turns: smoothly between captures, or in steps from capture
// to capture. The choice is a setting of the product ("drive_steps"), not a parameter; the
// switch "preamp_smooth" always follows it as its opposite, so the sound and the knob agree.
// Message thread.
class DriveSteps
{
public:
    // Reads the stored choice (absent: smoothly).
    explicit DriveSteps (ProcessorFace& processor);

    bool inSteps() const noexcept { return steps; }

    // Stores the choice and brings "preamp_smooth" in line as one undo step, then tells
    // `onChanged` (the console repaints its knob when the shown position moved).
    void set (bool inSteps);
    // Sets "preamp_smooth" to the opposite of the choice when it is not already; opens no
    // edit of its own.
    void apply();
    // "preamp_smooth" has not yet followed the choice (a missing switch counts as off).
    bool needsSmoothSync() const;

    std::function<void()> onChanged;

private:
    bool smoothOn() const;

    ProcessorFace& processor;
    bool steps = false;
};
} // namespace tonewell::face
