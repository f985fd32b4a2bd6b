/*
 * Keeps the stored "drive_steps" choice and the "preamp_smooth" parameter opposite to each other:
 * a choice is stored first, then the parameter is corrected inside a workspace gesture.
 */
#include "console/menus/DriveResponse.h"

#include "appkit/SettingsStore.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

namespace tonewell::face
{
namespace
{
const juce::Identifier driveStepsKey ("drive_steps");
} // namespace

bool DriveResponse::stored (const Product& product)
{
    return static_cast<bool> (vardo::appkit::SettingsStore::forName (product).get (driveStepsKey, false));
}

void DriveResponse::choose (AmpProcessor& processor, bool steps)
{
    vardo::appkit::SettingsStore::forName (processor.getProduct()).set (driveStepsKey, steps);
    // A gesture bracket: the workspace records what it changed as one labelled step.
    auto& workspace = processor.getWorkspace();
    workspace.beginGesture ("Drive response");
    // The destructor ends the gesture however the function is left, after apply has made its
    // change.
    struct EndGesture
    {
        Workspace& w;
        ~EndGesture() { w.endGesture(); }
    } closing { workspace };
    apply (processor, steps);
}

void DriveResponse::apply (AmpProcessor& processor, bool steps)
{
    auto* smooth = processor.getParameterTree().getParameter ("preamp_smooth");
    if (smooth == nullptr)
        return;
    const bool smoothOn = smooth->convertFrom0to1 (smooth->getValue()) > 0.5f;
    // Equal flags are the wrong state: steps true with smooth on writes 0. When they already
    // differ, nothing is written and the host is not notified.
    if (smoothOn == steps)
        smooth->setValueNotifyingHost (smooth->convertTo0to1 (smoothOn ? 0.0f : 1.0f));
}
} // namespace tonewell::face
