/*
 * Turns the playing sound of an amp into preset files and back, and tells whether that sound has
 * changed since. The current preset's name and a digest of its sound sit in the product's child of
 * the state tree. The digest is taken from a rebuilt tree without the things that do not count as
 * sound, so comparing it with a fresh one shows a change. Saving and loading both end in
 * `setCurrent`, which renews name and digest together. Saving first brings the rig up to date and
 * marks a copy of the state, while loading checks the file before it touches the workspace.
 */
#include "products/Presets.h"

#include "appkit/VisitedFolders.h"
#include "processor/ProcessorFace.h"
#include "processor/ParameterLayout.h"
#include "appkit/CheckedXml.h"
#include "processor/StateTrim.h"
#include "products/PresetChecks.h"
#include "products/ParameterAccess.h"
#include "products/Rig.h"

namespace tonewell::channels
{
namespace
{
const juce::Identifier presetKey ("preset");
const juce::Identifier presetSoundKey ("presetSound");
const juce::Identifier paramType ("PARAM");
const juce::Identifier idKey ("id");
const juce::Identifier valueKey ("value");
const juce::Identifier productKey ("product");
const juce::Identifier channelType ("channel");
const juce::Identifier indexKey ("i");

// ValueTree handles share their data, so a write to the returned child changes `tree` itself. An
// unknown id gives an invalid tree.
juce::ValueTree paramChild (juce::ValueTree& tree, const juce::String& id)
{
    return tree.getChildWithProperty (idKey, id);
}

// An id without an entry is skipped, not added, so a tree keeps the set of parameters it came
// with. The null undo manager keeps the change out of any undo history.
void setParamValue (juce::ValueTree& tree, const juce::String& id, const juce::var& value)
{
    if (auto child = paramChild (tree, id); child.isValid())
        child.setProperty (valueKey, value, nullptr);
}

// The value is unsigned so that the shift brings in zeros and the loop ends; a negative signed
// value would not reach 0. Digits are put in front as they come, lowest first: 0x1f gives "f",
// then "1f".
juce::String hex64 (juce::uint64 value)
{
    if (value == 0)
        return "0";
    juce::String digits;
    for (; value != 0; value >>= 4)
        digits = juce::String::charToString ("0123456789abcdef"[value & 15]) + digits;
    return digits;
}

// Finds what the state remembers for one channel; an invalid tree means nothing is remembered, and
// `soundTree` then falls back to defaults. The comparison as `var` also matches an index read from
// XML as text, so "2" equals 2.
juce::ValueTree memoryOf (const juce::ValueTree& state, int key)
{
    for (const auto& child : state)
        if (child.hasType (channelType) && child.getProperty (indexKey) == juce::var (key))
            return child;
    return {};
}
} // namespace

// The extension follows from the product name: a product named "TinFinch" keeps its presets as
// ".tinfinch" files. Changing that name would therefore lose sight of both the folder and the
// files.
PresetStore Presets::store() const
{
    const auto name = productName (processor->getProduct());
    return { name, "." + name.toLowerCase() };
}

bool Presets::exists (const juce::String& name) const
{
    return name.isNotEmpty() && store().fileFor (name).existsAsFile();
}

juce::String Presets::currentName() const
{
    return stateValue (*processor, rig->channels.id, presetKey).toString();
}

bool Presets::isModified() const
{
    // Without a current preset there is nothing to differ from, so the sound counts as unmodified.
    if (currentName().isEmpty())
        return false;
    return stateValue (*processor, rig->channels.id, presetSoundKey).toString() != soundId();
}

// Builds the tree behind the digest. Two states that sound the same should give the same XML text,
// so whatever is not sound is set to a fixed value or removed, and the product's child is written
// anew in a fixed order.
juce::ValueTree Presets::soundTree() const
{
    const auto& table = rig->channels;
    auto s = processor->getParameterTree().copyState();
    // Fixed values for the trim, smoothing and device entries mean that moving them does not mark
    // a preset as modified.
    setParamValue (s, "in_trim", 0);
    if (const char* inputZero = processor->getProduct().inputZeroKey)
        s.removeProperty (juce::Identifier (inputZero), nullptr);
    setParamValue (s, "preamp_smooth", 1);
    setParamValue (s, "preamp_device", 0);
    s.removeChild (paramChild (s, table.channelParameterId), nullptr);
    // The old child holds the preset name and the digest itself. Left in, storing a digest would
    // change the next one, and each preset would show as modified at once.
    const auto product = s.getChildWithName (juce::Identifier (table.id));
    s.removeChild (product, nullptr);
    const auto stored = productState (*processor, table.id);

    const int c = rig->channelIndex();
    const int cur = table.pairIndex (c);
    juce::ValueTree n (juce::Identifier (table.id));
    n.setProperty ("active", c, nullptr);

    const int defaultFile = rig->defaultCabFileIndex();
    const auto defaultCab = defaultFile >= 0 ? juce::File (rig->cabFiles[defaultFile]).getFileNameWithoutExtension() : juce::String();

    for (int i = 0; i < (int) table.entries.size(); ++i)
    {
        // With pairs, the even entry stands for both twins: of six entries, 0, 2 and 4 get a
        // child, and "played" records which twin is meant.
        if (table.pairs && (i & 1) != 0)
            continue;
        const bool playing = i == cur;
        const auto memory = playing ? juce::ValueTree() : memoryOf (stored, i);
        juce::ValueTree channel (channelType);
        channel.setProperty (indexKey, i, nullptr);
        if (table.pairs)
            channel.setProperty ("played", playing ? c : rig->rememberedTwin (i), nullptr);

        // The playing channel is read from the live parameters, the others from memory or else
        // from their defaults. A channel without memory thus gives the same knob values as one
        // remembered at its defaults.
        for (const auto& id : rig->ownedIds)
        {
            const juce::Identifier key (id);
            float value = 0.0f;
            if (playing)
                value = parameterValue (*processor, id);
            else if (memory.hasProperty (key))
                value = (float) static_cast<double> (memory.getProperty (key));
            else
                value = channelDefault (*rig, i, id);
            channel.setProperty (key, (double) value, nullptr);
        }
        // A switch missing from the memory reads as off, the same as in a channel with no memory.
        for (int sw = 0; sw < 4; ++sw)
            channel.setProperty (switchKey (sw),
                                 playing ? storedSwitch (*processor, table.id, sw) : (memory.isValid() && static_cast<bool> (memory.getProperty (switchKey (sw)))),
                                 nullptr);
        channel.setProperty ("cabinet",
                             playing ? rig->userCabFile() : (memory.hasProperty ("cabinet") ? memory.getProperty ("cabinet").toString() : defaultCab),
                             nullptr);
        if (table.usesCabinetSlots)
            channel.setProperty ("cabinet_slot",
                                 playing ? rig->cabinetIndex() : (memory.hasProperty ("cabinet_slot") ? static_cast<int> (memory.getProperty ("cabinet_slot")) : table.entries[(size_t) i].cabinet),
                                 nullptr);
        n.appendChild (channel, nullptr);
    }

    // The cabinet slots go on the product's child because they are shared by the channels, not
    // held per channel.
    for (int k = 0; k < (int) table.cabinets.size(); ++k)
        n.setProperty (cabinetSlotKey (k), rig->cabinetSlot (k), nullptr);
    // Appended last wherever the old child stood, since the order of children shapes the XML text
    // and so the digest.
    s.appendChild (n, nullptr);
    return s;
}

juce::String Presets::soundId() const
{
    const auto tree = soundTree();
    const auto xml = tree.isValid() ? tree.createXml() : nullptr;
    const auto text = xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
    return hex64 ((juce::uint64) text.hashCode64());
}

// An empty name clears both marks. The digest can be taken after the name is set, because
// `soundTree` drops the stored marks. Call this once the live state holds the sound meant, or the
// digest describes another one.
void Presets::setCurrent (const juce::String& name)
{
    if (! productState (*processor, rig->channels.id).isValid())
        return;
    auto& workspace = processor->getWorkspace();
    workspace.beginEdit();
    rig->setStateValue (presetKey, name);
    rig->setStateValue (presetSoundKey, name.isNotEmpty() ? soundId() : juce::String());
    workspace.endEdit();
}

// Files are compared, not names, as createLegalFileName drops characters: "A:B" and "AB" share a
// file. With "AB" current, saving as "A:B" replaces the current preset's own file and needs no
// question.
bool Presets::wouldReplace (const juce::String& name) const
{
    const auto file = store().fileFor (name);
    const auto current = currentName();
    return file.exists() && (current.isEmpty() || file != store().fileFor (current));
}

bool Presets::save (const juce::String& name)
{
    return ! wouldReplace (name) && write (name);
}

bool Presets::replace (const juce::String& name)
{
    return write (name);
}

bool Presets::write (const juce::String& name)
{
    // A name that leaves no legal file name would give a hidden file that no list shows.
    const auto legal = juce::File::createLegalFileName (name);
    if (name.isEmpty() || legal.isEmpty() || legal.startsWithChar ('.'))
        return false;

    // The file carries the marks, but the live state takes them only once the file is
    // written: a failed save never shows as a current, unchanged preset. The rig and the
    // device keys take the parameters first, so the file names what is playing now.
    processor->pushStateToRig();
    processor->syncPreampDevice();
    auto copy = processor->getParameterTree().copyState();
    if (auto marks = copy.getChildWithName (juce::Identifier (rig->channels.id)); marks.isValid())
    {
        // These marks go into the copy, while the digest comes from the live state just
        // synchronised above. A state without the product's child is written without marks.
        marks.setProperty (presetKey, name, nullptr);
        marks.setProperty (presetSoundKey, soundId(), nullptr);
    }
    // The cabinet responses and the product tags are handed the copy as well, so the live tree is
    // not the one they are added to. `load` checks the tags and strips them again.
    processor->embedCabIrs (copy);
    processor->tagProductAndChain (copy);
    if (! store().write (copy, name))
        return false;

    setCurrent (name);
    auto& workspace = processor->getWorkspace();
    if (! workspace.busy)
        workspace.markSaved();
    return true;
}

bool Presets::rename (const juce::String& newName)
{
    const auto old = currentName();
    // An empty current name fails `exists`, so there must be a current preset with a file. A new
    // name that maps to an existing file is refused, even if that file is the current one.
    if (newName.isEmpty() || newName == old || ! exists (old) || exists (newName))
        return false;
    if (! store().fileFor (old).moveFileTo (store().fileFor (newName)))
        return false;

    // The state changes after the move has worked, so a failed move keeps the old name. The digest
    // is left alone: a modified preset stays modified under its new name.
    auto& workspace = processor->getWorkspace();
    workspace.beginEdit();
    rig->setStateValue (presetKey, newName);
    workspace.endEdit();
    return true;
}

void Presets::init()
{
    // The reset starts from what plays now, less the device choice and the user cabinet.
    processor->pushStateToRig();
    processor->syncPreampDevice();
    auto reset = processor->getParameterTree().copyState();
    for (const char* key : { "preamp_device_dev", "cab_ir_user", "cab_ir_name", "cab_ir_from" })
        reset.removeProperty (key, nullptr);
    for (int i = 1; i <= 6; ++i)
        reset.removeProperty ("preamp_meas" + juce::String (i) + "_pos", nullptr);

    // An amp resets to the pack of its default channel (the device parameter's default),
    // not to the rig's standard pack: the default channel's knobs and cabinet follow.
    int defaultDevice = 0;
    if (auto* device = processor->getParameterTree().getParameter ("preamp_device"))
        defaultDevice = juce::roundToInt (device->convertFrom0to1 (device->getDefaultValue()));
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || ranged->getParameterID() == "in_trim")
            continue;
        // The default comes as 0..1 and is stored in the parameter's own range. The input trim was
        // skipped above, so it keeps its playing value.
        const float plain = ranged->convertFrom0to1 (params::defaultFor (*ranged, defaultDevice));
        setParamValue (reset, ranged->getParameterID(), plain);
    }
    // The product's child carries the preset name, its digest and the channel memories, so the
    // reset starts with none of them.
    reset.removeChild (reset.getChildWithName (juce::Identifier (rig->channels.id)), nullptr);
    // A product that starts on a response from the user's IR folder finds it again.
    processor->relinkUserIrs (reset);

    auto& workspace = processor->getWorkspace();
    if (workspace.busy)
        return;
    // Held busy while the snapshot is replaced. A pending labelled edit is committed first, so it
    // is not lost in the "Init" step.
    workspace.busy = true;
    if (workspace.pendingLabel.isNotEmpty())
        workspace.commitLabelled();
    workspace.loadIntoSnap (workspace.active, reset, "Init");
    workspace.busy = false;
    workspace.markSaved();
}

juce::String Presets::load (const juce::String& name, bool* notThisAmps)
{
    // Every refusal up to the embedded responses says the file is no preset of this amp.
    if (notThisAmps != nullptr)
        *notThisAmps = true;
    const auto file = store().fileFor (name);
    if (name.isEmpty() || ! file.existsAsFile())
        return "The preset \"" + name + "\" cannot be found.";
    // A pipe or device named like a preset would block the reading below for good.
    if (! vardo::appkit::isPlainFile (file.getFullPathName().toStdString()))
        return "The preset \"" + name + "\" cannot be read: it is not a plain file.";

    // Held to the rig's presets' limits; only checked text reaches the parser, which a
    // damaged file could hang or crash.
    const auto read = vardo::appkit::CheckedXml::fromFile (file, presetChecks::maxFileBytes);
    if (read.xml == nullptr)
        return "The preset \"" + name + "\" cannot be read: " + read.problem + ", so the file is damaged or is not a preset.";
    auto tree = juce::ValueTree::fromXml (*read.xml);
    if (! tree.isValid() || tree.getType() != processor->getParameterTree().state.getType())
        return "The preset \"" + name + "\" cannot be read: the file is damaged or is not a preset.";

    const auto ours = productName (processor->getProduct());
    const auto maker = tree.getProperty (productKey).toString();
    // A file without a product tag passes here and is judged by the chain check alone.
    if (maker.isNotEmpty() && maker != ours)
        return "The preset \"" + name + "\" was made for " + maker + " and cannot be loaded into " + ours + ".";
    // A mismatch means the other kind of rig, so a bass product names "guitar" here.
    if (! processor->chainMatches (tree))
        return "The preset \"" + name + "\" was made for a " + juce::String (processor->getProduct().bass() ? "guitar" : "bass")
             + " rig and cannot be loaded here.";

    if (notThisAmps != nullptr)
        *notThisAmps = false;
    if (const auto problem = presetChecks::embeddedIrProblem (tree); problem.isNotEmpty())
        return "The preset \"" + name + "\" cannot be loaded. " + problem;

    auto& workspace = processor->getWorkspace();
    if (workspace.busy)
        return "The preset \"" + name + "\" cannot be loaded right now; please try again.";

    // All refusals lie above this line, so a refused file has no responses adopted and no state
    // changed. New checks belong above it too.
    processor->adoptEmbeddedIrs (tree);
    dropBulkValues (tree);
    processor->stripProductTags (tree);
    processor->migrateInputZero (tree);
    processor->migrateCabState (tree);
    processor->relinkUserIrs (tree);
    // The input trim belongs to the player's rig and the smoothing to the console's drive
    // choice, not to the sound: a preset keeps both as they are.
    keepLiveValue (tree, "in_trim", false);
    keepLiveValue (tree, "preamp_smooth", true);

    // An open edit would swallow the load into itself: close it, so the load is its own step.
    if (workspace.editDepth > 0)
    {
        workspace.editDepth = 0;
        workspace.commitLabelled();
    }
    workspace.loadIntoSnap (workspace.active, tree, "Load " + name);
    // Set after the load, so the digest covers the sound as it now plays, with its migrated
    // values, and replaces the one read from the file.
    setCurrent (name);
    if (! workspace.busy)
        workspace.markSaved();
    return {};
}

// A parameter the processor lacks, or one without an entry in the tree, leaves the tree as it is.
void Presets::keepLiveValue (juce::ValueTree& tree, const juce::String& id, bool normalised) const
{
    if (auto* parameter = findParameter (*processor, id))
        setParamValue (tree, id, normalised ? parameter->getValue() : parameterValue (*processor, id));
}
} // namespace tonewell::channels
