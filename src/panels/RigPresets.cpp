/*
 * Writes the playing state to preset files and brings them back into the active slot. Saving and
 * resetting first bring the state up to date, then edit a copy of the parameter tree, so the live
 * one is not touched by those edits. Loading runs its checks from cheap file tests to the parsed
 * tree, and adapts and adopts the preset after the last of them. Loads and resets both end in
 * loadIntoActiveSlot, which holds the workspace's busy flag during the change.
 */
#include "panels/RigPresets.h"

#include "appkit/VisitedFolders.h"
#include "appkit/CheckedXml.h"
#include "processor/ProcessorFace.h"
#include "processor/ParameterLayout.h"
#include "products/PresetChecks.h"
#include "processor/StateTrim.h"

namespace tonewell
{
namespace
{
const juce::Identifier idKey ("id");
const juce::Identifier valueKey ("value");

// The choices a reset drops: the captured device with its tone positions, and the user
// cabinet response.
const char* const choiceKeys[] = { "preamp_device_dev", "preamp_meas1_pos", "preamp_meas2_pos", "preamp_meas3_pos",
                                   "preamp_meas4_pos",  "preamp_meas5_pos", "preamp_meas6_pos", "cab_ir_user",
                                   "cab_ir_name",       "cab_ir_from" };

} // namespace

PresetStore RigPresets::store() const
{
    return { productName (processor.getProduct()), ".tonewell" };
}

juce::StringArray RigPresets::list() const
{
    return store().list();
}

bool RigPresets::exists (const juce::String& name) const
{
    return name.isNotEmpty() && store().fileFor (name).existsAsFile();
}

bool RigPresets::write (const juce::String& name)
{
    // The device keys follow the parameters first, so the file names what plays now.
    processor.pushStateToRig();
    processor.syncPreampDevice();
    auto copy = processor.getParameterTree().copyState();
    processor.embedCabIrs (copy);
    processor.tagProductAndChain (copy);
    if (name.isEmpty() || ! copy.isValid())
        return false;
    if (! store().write (copy, name))
        return false;

    auto& workspace = processor.getWorkspace();
    // A workspace in the middle of a change is not marked as saved, though the file is written and
    // the result is still true.
    if (! workspace.busy)
        workspace.markSaved();
    return true;
}

juce::String RigPresets::refuse (const juce::String& name, const juce::String& why)
{
    return name + "\n\n" + why;
}

// The result is the text to show the user, empty when the preset was loaded.
juce::String RigPresets::load (const juce::String& name)
{
    // Cleared at the start, so the flag speaks for the latest attempt and tells a chain mismatch
    // from the other refusals.
    refusedForChain = false;
    const auto file = store().fileFor (name);
    if (name.isEmpty() || ! file.existsAsFile())
        return refuse (name, "The preset file is gone: it was renamed or deleted outside the program.");
    // A pipe or device named like a preset would block the reading below for good.
    if (! vardo::appkit::isPlainFile (file.getFullPathName().toStdString()))
        return refuse (name, "It is not a plain file, so it cannot be a preset.");
    if (file.getSize() > maxFileBytes)
        return refuse (name, "The file is far larger than any preset, so it is damaged or is not a preset.");

    // Only checked text reaches the parser, which a damaged file could hang or crash.
    const auto read = vardo::appkit::CheckedXml::fromFile (file, maxFileBytes);
    if (read.xml == nullptr)
        return refuse (name, "The file is damaged (it may have been cut short) or is not a preset: " + read.problem + ".");
    auto tree = juce::ValueTree::fromXml (*read.xml);
    if (! tree.isValid())
        return refuse (name, "The file is damaged (it may have been cut short) or is not a preset.");
    // Any other kind of tree would take the parameter state's place and stay there.
    if (! tree.hasType (processor.getParameterTree().state.getType()))
        return refuse (name, "It is not a preset of this program, or it was saved by a newer version.");

    if (! processor.chainMatches (tree))
    {
        refusedForChain = true;
        return refuse (name, juce::String ("This preset is another amp's: ") + (processor.getProduct().bass() ? "a guitar amp's." : "a bass amp's."));
    }
    if (const auto problem = presetChecks::embeddedIrProblem (tree); problem.isNotEmpty())
        return refuse (name, problem);

    // loadIntoActiveSlot also returns when the workspace is busy, but without a word; unchecked
    // here, the load would report success with nothing loaded.
    if (processor.getWorkspace().busy)
        return refuse (name, "Another change is still being made; please try again.");

    processor.stripProductTags (tree);
    processor.adoptEmbeddedIrs (tree);
    dropBulkValues (tree);
    processor.migrateInputZero (tree);
    processor.migrateCabState (tree);
    processor.relinkUserIrs (tree);
    loadIntoActiveSlot (tree, "Load " + name);
    return {};
}

void RigPresets::loadIntoActiveSlot (const juce::ValueTree& tree, const juce::String& label)
{
    auto& workspace = processor.getWorkspace();
    if (workspace.busy)
        return;
    workspace.busy = true;
    // A change still waiting under its own label is committed first, so it does not get mixed up
    // with the loaded tree.
    if (workspace.pendingLabel.isNotEmpty())
        workspace.commitLabelled();
    workspace.loadIntoSnap (workspace.active, tree, label);
    workspace.busy = false;
}

bool RigPresets::rename (const juce::String& from, const juce::String& to)
{
    const auto target = to.trim();
    // An existing target is refused because moveFileTo would replace that file. This also refuses
    // a rename that merely adds outer spaces, since the trimmed target is then the preset itself.
    if (! exists (from) || target.isEmpty() || exists (target))
        return false;
    return store().fileFor (from).moveFileTo (store().fileFor (target));
}

bool RigPresets::remove (const juce::String& name)
{
    if (name.isEmpty())
        return true;
    const auto file = store().fileFor (name);
    // A missing file counts as removed; false means a file is there that could not be deleted.
    return ! file.existsAsFile() || file.deleteFile();
}

void RigPresets::resetToDefault()
{
    processor.pushStateToRig();
    processor.syncPreampDevice();
    // Starts from the current state, so what is neither a listed choice nor a parameter value is
    // carried into the reset.
    auto reset = processor.getParameterTree().copyState();
    for (const char* key : choiceKeys)
        reset.removeProperty (key, nullptr);

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        auto child = reset.getChildWithProperty (idKey, ranged->getParameterID());
        // The default comes as a 0 to 1 position, but the tree holds real values: 0.5 on a linear
        // range of 0 to 10 is stored as 5.
        if (child.isValid())
            child.setProperty (valueKey, ranged->convertFrom0to1 (params::defaultFor (*ranged, processor.getDefaultDeviceIndex())), nullptr);
    }

    if (! processor.loadCabFromState (reset))
        processor.relinkUserIrs (reset);
    loadIntoActiveSlot (reset, "Reset to default");
}
} // namespace tonewell
