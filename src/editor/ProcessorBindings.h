#pragma once

#include "processor/ProcessorFace.h"
#include "processor/Workspace.h"

#include <functional>

namespace tonewell
{
// The processor's parameter of `id`. Panels ask only for ids their product's layout
// declares, so a missing one is a programming error.
inline juce::RangedAudioParameter& parameterOf (ProcessorFace& processor, const char* id)
{
    auto* p = processor.getParameterTree().getParameter (id);
    jassert (p != nullptr);
    return *p;
}

// A drag-state callback (true when a drag or typed value starts, false when it ends) that
// brackets the change as one workspace gesture, so it becomes one undo step.
inline std::function<void (bool)> workspaceGesture (Workspace& workspace)
{
    return [&workspace] (bool starting) {
        if (starting)
            workspace.beginGesture ({});
        else
            workspace.endGesture();
    };
}
} // namespace tonewell
