/*
 * Checks the amp state after a change and, if it needs mending, posts a single call that mends it
 * later. The weak reference lets that call outlive this object harmlessly.
 */
#include "console/StateRepair.h"

#include "console/DriveSteps.h"
#include "processor/ProcessorFace.h"
#include "products/Engine.h"
#include "products/ParameterAccess.h"

namespace tonewell::face
{
StateRepair::StateRepair (channels::Engine& e, DriveSteps& d, std::function<void()> refresh)
    : engine (e), driveSteps (d), refreshChannel (std::move (refresh))
{
}

bool StateRepair::needed() const
{
    auto& rig = engine.rig;
    // A user cabinet is enough by itself: it is not compared with its file here, so the mend
    // simply applies it again.
    return ! channels::productState (rig.processor, rig.channels.id).isValid() || rig.usesUserCab() || driveSteps.needsSmoothSync();
}

void StateRepair::check()
{
    if (pending || ! needed())
        return;
    pending = true;
    juce::WeakReference<StateRepair> self (this);
    juce::MessageManager::callAsync ([self] {
        if (self != nullptr)
            self->run();
    });
}

void StateRepair::run()
{
    // Cleared first, so that a check made during the mend can post another.
    pending = false;
    // The state may have been put right between the post and this call; then no edit is opened.
    if (! needed())
        return;
    auto& rig = engine.rig;
    auto& workspace = rig.processor.getWorkspace();
    workspace.beginEdit();
    if (! channels::productState (rig.processor, rig.channels.id).isValid())
        engine.applyChannel (rig.isFresh());
    rig.applyCabinet();
    driveSteps.apply();
    if (refreshChannel)
        refreshChannel();
    workspace.endEdit();
}
} // namespace tonewell::face
