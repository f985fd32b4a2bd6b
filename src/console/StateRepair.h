#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tonewell::channels
{
class Engine;
}

namespace tonewell::face
{
class DriveSteps;

// Mends the amp's own state after a workspace change (an undo, a register switch, a preset
// without amp state) that left it short: the amp state missing, a user cabinet out of
// line with its file, or "preamp_smooth" against the drive choice. The mend runs later, on
// the message loop, once per burst of changes, as one workspace edit. Message thread.
class StateRepair
{
public:
    StateRepair (channels::Engine& engine, DriveSteps& driveSteps, std::function<void()> refreshChannel);

    // Whether the amp state needs the mend now.
    bool needed() const;
    // Posts the mend when it is needed and none is pending.
    void check();
    // The posted call: checks again and mends inside one workspace edit.
    void run();

    bool isPending() const noexcept { return pending; }

private:
    channels::Engine& engine;
    DriveSteps& driveSteps;
    std::function<void()> refreshChannel;
    bool pending = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (StateRepair)
    JUCE_DECLARE_NON_COPYABLE (StateRepair)
};
} // namespace tonewell::face
