#include "console/DriveSteps.h"

#include "appkit/SettingsStore.h"
#include "processor/ProcessorFace.h"
#include "products/BundleConstants.h"
#include "products/ParameterAccess.h"

namespace tonewell::face
{
namespace
{
const juce::String smoothId ("preamp_smooth");
} // namespace

DriveSteps::DriveSteps (ProcessorFace& p) : processor (p)
{
    steps = static_cast<bool> (vardo::appkit::SettingsStore::forName (processor.getProduct()).get (keys::drive_steps, false));
}

void DriveSteps::set (bool inSteps)
{
    steps = inSteps;
    vardo::appkit::SettingsStore::forName (processor.getProduct()).set (keys::drive_steps, inSteps);

    // A gesture, not an edit: the workspace makes an edit the new baseline, and this change
    // is the user's, one undo step. Closed also when the parameter change throws, since a
    // gesture left open would swallow every later change into it.
    struct Gesture
    {
        Gesture (Workspace& w, const juce::String& label) : workspace (w) { workspace.beginGesture (label); }
        ~Gesture() { workspace.endGesture(); }
        Workspace& workspace;
    };
    {
        Gesture gesture (processor.getWorkspace(), "DRIVE turns " + driveStepsChoices[inSteps ? 1 : 0]);
        apply();
    }
    if (onChanged)
        onChanged();
}

void DriveSteps::apply()
{
    if (channels::findParameter (processor, smoothId) != nullptr && smoothOn() == steps)
        channels::setParameterValue (processor, smoothId, steps ? 0.0f : 1.0f);
}

bool DriveSteps::needsSmoothSync() const
{
    return smoothOn() == steps;
}

bool DriveSteps::smoothOn() const
{
    return channels::parameterValue (processor, smoothId) > 0.5f;
}
} // namespace tonewell::face
