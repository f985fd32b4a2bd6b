// The processor's saved state: the cached blob the host receives and the restore pipeline
// with its migrations of older states.
#include "processor/AmpProcessor.h"
#include "processor/StateKeys.h"

#include "cabinet/Cabinets.h"
#include "cabinet/IrFileCheck.h"
#include "constants/ChoiceLists.h"
#include "constants/FactoryIrTable.h"
#include "processor/IrContentKey.h"
#include "processor/OffsetParam.h"
#include "processor/Preferences.h"
#include "processor/TreeWalk.h"
#include "processor/StateTrim.h"

#include "appkit/CheckedXml.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <utility>

namespace tonewell
{
namespace
{
using namespace statekeys;

const juce::Identifier workspaceType ("Workspace");
const juce::Identifier liveType ("Live");
const juce::Identifier snapsType ("Snaps");
const juce::Identifier embeddedType ("EmbeddedIRs");
const juce::Identifier irType ("IR");
const juce::Identifier paramType ("PARAM");
const juce::Identifier dataKey ("data");
const juce::Identifier productKey ("product");
const juce::Identifier chainKey ("chain");
const juce::Identifier inputKey ("input");
const juce::Identifier presetKey ("preset");
const juce::Identifier countKey ("count");
const juce::Identifier schemaKey ("schema");
const juce::Identifier idKey ("id");
const juce::Identifier valueKey ("value");
const juce::Identifier cabinetKey ("cabinet");
const juce::Identifier cabOpeningKey ("cab_opening");

// The stored form of the input choice, index order.
const char* const inputNames[] = { "left", "right", "both" };

constexpr size_t maxEmbeddedIrBytes = 8388608;
constexpr int redGiantEntry = 29;
constexpr int restoreSettleTicks = 150;
constexpr int blobRefreshTicks = 10;
constexpr int busyRetryMs = 10;
// The longest a VST3 host's thread waits for its restore to be applied: far beyond a busy
// machine's delay, and short enough not to hang a host whose message thread waits for it.
constexpr int hostRestoreWaitMs = 5000;

// A "Workspace" whose live state is a parameter state; any other kind of tree there would
// take the parameter state's place and stay.
bool hasLiveState (const juce::ValueTree& tree)
{
    return tree.hasType (workspaceType) && tree.getChildWithName (liveType).getChild (0).hasType (stateType);
}

// The XML text of a state container, as JUCE's reader takes it: the bytes the length field
// gives, or those present, up to a first 0 byte; null when the container is not one.
std::pair<const char*, size_t> containerText (const void* data, int size)
{
    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        return { nullptr, 0 };
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (length <= 0)
        return { nullptr, 0 };
    const auto* text = static_cast<const char*> (data) + 8;
    const auto* end = std::find (text, text + juce::jmin (size - 8, length), '\0');
    return { text, static_cast<size_t> (end - text) };
}

int inputIndexOf (const juce::String& name)
{
    for (int i = 0; i < 3; ++i)
        if (name == inputNames[i])
            return i;
    return -1;
}

// Keys of user IRs that "state" trees refer to, in walk order; a "state" tree's own
// children are not visited.
void collectIrKeys (const juce::ValueTree& tree, juce::StringArray& keys)
{
    walkTree (tree, [&keys] (const juce::ValueTree& node) {
        if (! node.hasType (stateType))
            return true;
        const auto key = node.getProperty (cabIrUserKey).toString();
        if (key.isNotEmpty())
            keys.add (key);
        return false;
    });
}
} // namespace

//==============================================================================
juce::ValueTree AmpProcessor::captureLive()
{
    return parameters.copyState();
}

void AmpProcessor::applyLive (const juce::ValueTree& tree)
{
    // An invalid tree would leave the parameters without a state to write into.
    if (! tree.isValid())
        return;
    auto copy = tree.createCopy();
    const bool valuesAhead = copy.hasProperty (valuesAheadKey);
    copy.removeProperty (valuesAheadKey, nullptr);
    repairParameterValues (copy);
    parameters.replaceState (copy);
    postApply();
    if (valuesAhead && engine != nullptr)
        engine->followParameters();
}

void AmpProcessor::postApply()
{
    preampSettleTicks = restoreSettleTicks;
    cabChoiceRestored = true;
    if (engine != nullptr)
        engine->resync();

    if (auto* device = parameters.getParameter ("preamp_device"))
    {
        lastDeviceValue = parameters.getRawParameterValue ("preamp_device")->load();
        lastDeviceNormal = device->getValue();
    }
    for (size_t i = 0; i < lastToneValues.size(); ++i)
    {
        const auto id = "preamp_meas" + juce::String (static_cast<int> (i) + 1);
        if (auto* tone = parameters.getRawParameterValue (id))
        {
            lastToneValues[i] = tone->load();
            lastToneNormals[i] = parameters.getParameter (id)->getValue();
        }
    }
}

void AmpProcessor::setInputChoice (int choice)
{
    if (inputChoice.exchange (choice) != choice)
        stateDirty = true;
}

void AmpProcessor::setPresetName (const juce::String& name)
{
    if (name == presetName)
        return;
    presetName = name;
    stateDirty = true;
}

//==============================================================================
void AmpProcessor::getStateInformation (juce::MemoryBlock& dest)
{
    // A host may save right after setting a value it hands over only with its next block
    // (Ardour does with LV2 ports, and with VST3 parameters while its transport rolls).
    blockWatch.awaitNextBlock();
    const bool messageThread = juce::MessageManager::existsAndIsCurrentThread();
    if (messageThread && restoresPending.load() <= 0)
    {
        // A channel the host has just chosen is switched to now, as the next tick would:
        // saved with the settings of the channel it left, a restore would bring those back.
        if (engine != nullptr)
            engine->update();
        // The saved device and tone keys are those of the parameters as they stand now.
        pushStateToRig();
        syncPreampDevice();
        refreshStateBlob (true);
    }

    {
        const std::lock_guard<std::mutex> guard (stateBlobLock);
        if (&dest == &stateBlob)
            return;
        dest.setSize (stateBlob.getSize(), false);
        dest.copyFrom (stateBlob.getData(), 0, stateBlob.getSize());
    }

    // A host saving from a thread of its own (every LV2 host) gets the blob the timer built
    // last, which may miss a change made just before: the values as they stand now go in.
    // While a restore is on its way the blob is the host's own bytes and stays as it is.
    if (! messageThread && restoresPending.load() <= 0)
        overlayCurrentValues (dest);
}

void AmpProcessor::overlayCurrentValues (juce::MemoryBlock& blob) const
{
    auto xml = getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    if (xml == nullptr)
        return;
    auto* live = xml->getChildByName (liveType.toString());
    auto* state = live != nullptr ? live->getChildByName (stateType.toString()) : nullptr;
    if (state == nullptr)
        return;

    bool changed = false;
    for (auto* param : state->getChildWithTagNameIterator (paramType.toString()))
    {
        const auto id = param->getStringAttribute (idKey.toString());
        const auto* value = parameters.getRawParameterValue (id);
        if (value == nullptr)
            continue;
        const float now = value->load (std::memory_order_relaxed);
        if (param->hasAttribute (valueKey.toString())
            && static_cast<float> (param->getDoubleAttribute (valueKey.toString())) == now)
            continue;
        param->setAttribute (valueKey, static_cast<double> (now));
        const auto key = preampKeyOf (id);
        if (key.isNotEmpty())
            state->removeAttribute (key);
        changed = true;
    }
    if (! changed)
        return;
    // The product's own state (its channel's settings) may still be the one before these
    // values: a restore lets the values lead.
    state->setAttribute (valuesAheadKey, 1);

    juce::MemoryBlock fresh;
    copyXmlToBinary (*xml, fresh);
    blob.swapWith (fresh);
}

void AmpProcessor::refreshStateBlob (bool force)
{
    if (restoresPending.load() > 0)
        return;

    blobTicks = juce::jmin (blobTicks, blobRefreshTicks - 1) + 1;

    bool changed = workspace.active != blobActive || blobSnapRefs.size() != workspace.snaps.size();
    for (size_t i = 0; ! changed && i < blobSnapRefs.size(); ++i)
        changed = blobSnapRefs[i] != workspace.snaps[i];

    if (! force && ! ((changed || stateDirty.load()) && blobTicks >= blobRefreshTicks))
        return;

    auto tree = workspace.toTree();
    embedCabIrs (tree);
    tagProductAndChain (tree);
    const int choice = inputChoice.load (std::memory_order_relaxed);
    tree.setProperty (inputKey, choice >= 0 && choice < 3 ? juce::String (inputNames[choice]) : juce::String(), nullptr);
    if (presetName.isNotEmpty())
        tree.setProperty (presetKey, presetName, nullptr);

    juce::MemoryBlock block;
    if (auto xml = tree.createXml())
        copyXmlToBinary (*xml, block);

    stateDirty = false;
    blobTicks = 0;
    blobActive = workspace.active;
    blobSnapRefs = workspace.snaps;

    {
        const std::lock_guard<std::mutex> guard (stateBlobLock);
        stateBlob.swapWith (block);
    }
}

void AmpProcessor::embedCabIrs (juce::ValueTree& tree) const
{
    juce::StringArray keys;
    collectIrKeys (tree, keys);

    juce::ValueTree container (embeddedType);
    juce::StringArray added;
    for (const auto& key : keys)
    {
        if (added.contains (key))
            continue;
        if (const auto* bytes = irRegistryLookup (key))
        {
            container.appendChild (juce::ValueTree (irType, { { dataKey, juce::var (*bytes) } }), nullptr);
            added.add (key);
        }
    }
    if (container.getNumChildren() > 0)
        tree.appendChild (container, nullptr);
}

void AmpProcessor::tagProductAndChain (juce::ValueTree& tree)
{
    tree.setProperty (productKey, productName (product), nullptr);
    tree.setProperty (chainKey, product.bass() ? "bass" : "guitar", nullptr);
}

const juce::MemoryBlock* AmpProcessor::irRegistryLookup (const juce::String& key) const
{
    const std::lock_guard<std::mutex> guard (userIrs.lock);
    const auto found = userIrs.irs.find (key);
    return found != userIrs.irs.end() ? &found->second : nullptr;
}

void AmpProcessor::insertUserIr (std::map<juce::String, juce::MemoryBlock>& store, const juce::String& key, juce::MemoryBlock bytes)
{
    // Entries are never replaced: lookups hand out pointers into the map.
    store.emplace (key, std::move (bytes));
}

juce::String AmpProcessor::storeUserIr (juce::MemoryBlock bytes)
{
    if (bytes.getSize() == 0 || bytes.getSize() > maxEmbeddedIrBytes)
        return {};
    const auto key = irContentKey (bytes);
    const std::lock_guard<std::mutex> guard (userIrs.lock);
    insertUserIr (userIrs.irs, key, std::move (bytes));
    return key;
}

//==============================================================================
void AmpProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    stateRestored.store (true);

    // Only checked text reaches the parser: a damaged state could hang it, overflow the
    // stack or make it read past the blob.
    const auto [text, length] = containerText (data, sizeInBytes);
    if (text == nullptr)
        return;
    const auto read = vardo::appkit::CheckedXml::fromText (text, length);
    if (read.xml == nullptr)
    {
        std::cerr << "Tonewell: a saved state was not loaded: " << read.problem << ", so it is damaged or not one.\n"
                  << std::flush;
        return;
    }

    auto tree = juce::ValueTree::fromXml (*read.xml);
    if (! (hasLiveState (tree) || tree.hasType (stateType)) || ! chainMatches (tree))
        return;

    const int input = inputIndexOf (tree.getProperty (inputKey).toString());
    if (input >= 0)
        inputChoice.store (input);

    ++restoresPending;
    {
        // A host asking for the state before the restore has run gets its own bytes back.
        const std::lock_guard<std::mutex> guard (stateBlobLock);
        stateBlob.replaceAll (data, static_cast<size_t> (sizeInBytes));
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applyQueuedRestores(); // older states from a host's thread come first
        applyState (tree);
        return;
    }
    {
        const std::lock_guard<std::mutex> guard (queuedRestoresLock);
        queuedRestores.push_back (tree);
    }
    handBack (handBackGate, [this] { applyOldestQueuedRestore(); });
    // A VST3 host reads every value back as soon as this returns (JUCE's controller then
    // writes what it read into the parameters): a restore landing on our message thread in
    // the middle of that read-back had the value being read set back to the one before.
    // On Linux, until an editor is open, that message thread is JUCE's own, not the host's.
    if (wrapperType == wrapperType_VST3)
        awaitQueuedRestores();
}

void AmpProcessor::awaitQueuedRestores()
{
    std::unique_lock<std::mutex> lock (restoreLandedLock);
    restoreLanded.wait_for (lock, std::chrono::milliseconds (hostRestoreWaitMs), [this] { return restoresPending.load() <= 0; });
}

bool AmpProcessor::applyOldestQueuedRestore()
{
    juce::ValueTree tree;
    {
        const std::lock_guard<std::mutex> guard (queuedRestoresLock);
        if (queuedRestores.empty())
            return false; // applied already, when an editor opened
        tree = queuedRestores.front();
        queuedRestores.pop_front();
    }
    applyState (tree);
    return true;
}

void AmpProcessor::applyQueuedRestores()
{
    while (applyOldestQueuedRestore())
    {
    }
}

bool AmpProcessor::chainMatches (const juce::ValueTree& tree) const
{
    return (tree.getProperty (chainKey).toString() == "bass") == product.bass();
}

void AmpProcessor::applyState (juce::ValueTree tree)
{
    presetName = tree.getProperty (presetKey).toString();
    tree.removeProperty (presetKey, nullptr);
    adoptEmbeddedIrs (tree);
    dropBulkValues (tree);
    stripProductTags (tree);
    migrateInputZero (tree);
    migrateCabState (tree);
    repairParameterValues (tree);
    // Products with a default drawn cabinet render missing drawn cabinets again; the
    // others find user IRs missing from the store in the IR folder.
    if (product.defaultCabText == nullptr)
        relinkUserIrs (tree);
    loadRestoredTree (tree);
}

void AmpProcessor::loadRestoredTree (juce::ValueTree tree)
{
    if (workspace.busy)
    {
        // Re-entered from inside a workspace operation: try again shortly, once it has
        // finished, instead of dropping the host's state.
        juce::Timer::callAfterDelay (busyRetryMs, [this, gate = handBackGate, tree] {
            gate->run ([this, &tree] { loadRestoredTree (tree); });
        });
        return;
    }

    if (hasLiveState (tree))
        restoreWorkspace (tree);
    else if (tree.hasType (parameters.state.getType()))
    {
        // An older single state becomes the live state; the snapshots stay, and the
        // workspace's tick records the change as a step the player can undo.
        parameters.replaceState (tree);
        postApply();
    }

    // Synthesised cabinets whose responses did not come with the state are built again.
    requestRestoredCabinets (tree);
    // The restored device and tone positions start settling at once.
    settleRestoredPreamp();
    // Before the restore counts as done: the tick pushes the restored device and channel.
    askTick();
    --restoresPending;
    refreshStateBlob (true);
    valuesOwed = true;
    {
        const std::lock_guard<std::mutex> guard (restoreLandedLock);
    }
    restoreLanded.notify_all();
}

void AmpProcessor::restoreWorkspace (const juce::ValueTree& tree)
{
    int storedCount = workspace.slotCount;
    if (tree.hasProperty (countKey))
        storedCount = static_cast<int> (tree.getProperty (countKey));
    else if (const auto snaps = tree.getChildWithName (snapsType); snaps.isValid())
        storedCount = snaps.getNumChildren();
    const int schema = tree.hasProperty (schemaKey) ? static_cast<int> (tree.getProperty (schemaKey)) : 0;

    {
        workspace.busy = true;
        workspace.gestureDepth = 0;
        workspace.editDepth = 0;
        workspace.pendingLabel.clear();
        workspace.restore (tree);
        for (auto& slot : workspace.slots)
            slot = Workspace::Slot();
        workspace.storeLive();
        if (workspace.onEvent)
            workspace.onEvent (Workspace::restored);
        if (workspace.onChanged)
            workspace.onChanged();
        if (storedCount != workspace.slotCount && workspace.onSlotCountMismatch)
            workspace.onSlotCountMismatch (storedCount, workspace.slotCount);
        workspace.markSaved();
        workspace.busy = false;
    }

    if (schema < 2)
        postApply();
}

//==============================================================================
void AmpProcessor::adoptEmbeddedIrs (juce::ValueTree& tree)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        if (! child.hasType (embeddedType))
            continue;

        // Embedded responses come from files anyone can write: each passes the same check
        // as an imported file before the store keeps it. One that fails is left out; the
        // state then selects the factory response, as for a state without its IR.
        for (const auto& ir : child)
        {
            const auto* bytes = ir.getProperty (dataKey).getBinaryData();
            if (bytes != nullptr && bytes->getSize() >= 1 && bytes->getSize() <= maxEmbeddedIrBytes
                && IrFileCheck::problemWith (bytes->getData(), bytes->getSize()).isEmpty())
            {
                const std::lock_guard<std::mutex> guard (userIrs.lock);
                insertUserIr (userIrs.irs, irContentKey (*bytes), *bytes);
            }
        }
        tree.removeChild (i, nullptr);
    }
}

void AmpProcessor::stripProductTags (juce::ValueTree& tree)
{
    tree.removeProperty (productKey, nullptr);
    tree.removeProperty (chainKey, nullptr);
}

void AmpProcessor::migrateInputZero (juce::ValueTree& tree)
{
    if (product.inputZeroKey == nullptr || ! tree.isValid())
        return;

    const juce::Identifier key (product.inputZeroKey);
    walkTree (tree, [&key] (juce::ValueTree& node) {
        if (node.hasType (stateType) && node.hasProperty (key))
        {
            // The old input zero was a level the input sat at; it becomes a trim and a
            // matching shift of the gate threshold.
            const auto v = static_cast<float> (static_cast<int> (node.getProperty (key)));
            params::offsetParam (node, "in_trim", -v, -24.0f, 24.0f);
            params::offsetParam (node, "gate_threshold", -v, -80.0f, -10.0f);
            node.removeProperty (key, nullptr);
        }
        return true;
    });
}

void AmpProcessor::migrateCabState (juce::ValueTree& tree)
{
    walkTree (tree, [this] (juce::ValueTree& node) {
        if (! node.hasType (stateType))
            return true;

        // States from before the factory cabinet list was reordered have no opening
        // marker; their default cabinet was "DARK MATTER".
        const int v = node.hasProperty (cabOpeningKey) ? static_cast<int> (node.getProperty (cabOpeningKey))
                                                       : factoryIrTitles.indexOf ("DARK MATTER");
        if (v >= 0 && v < factoryIrCount && v != redGiantEntry)
        {
            auto param = node.getChildWithProperty (idKey, "cab_ir");
            if (param.isValid() && param.hasType (paramType))
            {
                const auto value = static_cast<float> (static_cast<double> (param.getProperty (valueKey)));
                if (static_cast<int> (std::nearbyint (value)) == v)
                    param.setProperty (valueKey, static_cast<double> (redGiantEntry), nullptr);
            }
            if (product.makeEngine != nullptr)
                renameCabinetToRedGiant (node, v);
        }
        node.setProperty (cabOpeningKey, redGiantEntry, nullptr);
        return true;
    });
}

void AmpProcessor::repairParameterValues (juce::ValueTree& tree) const
{
    // The default is the one the audio thread's repair falls back to.
    const auto defaultOf = [this] (const juce::String& id) -> const float* {
        const auto* value = parameters.getRawParameterValue (id);
        for (const auto& entry : sanitizer)
            if (value != nullptr && entry.value == value)
                return &entry.fallback;
        return nullptr;
    };

    walkTree (tree, [&defaultOf] (const juce::ValueTree& node) {
        if (! node.hasType (stateType))
            return true;
        for (auto param : node)
        {
            if (! param.hasType (paramType) || ! param.hasProperty (valueKey)
                || std::isfinite (static_cast<double> (param.getProperty (valueKey))))
                continue;
            if (const auto* fallback = defaultOf (param.getProperty (idKey).toString()))
                param.setProperty (valueKey, static_cast<double> (*fallback), nullptr);
        }
        return false;
    });
}

// The amp products named their cabinet file in the state; one that named the old opening
// cabinet now names the red giant, whose factory bytes become its user response.
void AmpProcessor::renameCabinetToRedGiant (juce::ValueTree& tree, int oldEntry)
{
    const juce::String oldFile = factoryIrTable[static_cast<size_t> (oldEntry)].file;
    const juce::String newFile = factoryIrTable[redGiantEntry].file;
    const auto oldName = oldFile.upToLastOccurrenceOf (".", false, false);
    const auto newName = newFile.upToLastOccurrenceOf (".", false, false);
    if (tree.getProperty (cabIrNameKey).toString() != oldName)
        return;

    const auto& entry = device::Cabinets::forSet (productName (product), product.bass(), redGiantEntry);
    const auto key = entry.data != nullptr ? storeUserIr (juce::MemoryBlock (entry.data, static_cast<size_t> (entry.size)))
                                           : juce::String();
    if (key.isNotEmpty())
    {
        const auto from = tree.getProperty (cabIrFromKey).toString().replace (oldFile, newFile);
        tree.setProperty (cabIrUserKey, key, nullptr);
        tree.setProperty (cabIrNameKey, newName, nullptr);
        tree.setProperty (cabIrFromKey, from, nullptr);
    }
    else
    {
        tree.removeProperty (cabIrUserKey, nullptr);
        tree.removeProperty (cabIrNameKey, nullptr);
        tree.removeProperty (cabIrFromKey, nullptr);
    }
    for (auto child : tree)
    {
        if (child.getProperty (cabinetKey).toString() == oldName)
            child.setProperty (cabinetKey, newName, nullptr);
        for (auto grandChild : child)
            if (grandChild.getProperty (cabinetKey).toString() == oldName)
                grandChild.setProperty (cabinetKey, newName, nullptr);
    }
}

//==============================================================================
vardo::appkit::UpdateChecker::Config AmpProcessor::makeUpdateConfig()
{
    vardo::appkit::UpdateChecker::Config config;
    config.repository = prefs::releaseRepository();
    config.apiBase = prefs::releaseService();
    config.tagPrefix = product.bass() ? "bass-" : "";
    config.productName = productName (product);
    config.currentVersion = prefs::currentVersion();
    config.settings = [this] { return updateSettingsFile(); };
    config.lastSeenKey = prefs::UpdateStore::lastSeenKey;
    config.lastCheckKey = prefs::UpdateStore::lastCheckKey;
    config.autoCheckKey = prefs::UpdateStore::autoCheckKey;
    config.intervalMs = 86400000;
    config.timeoutMs = 5000;
    return config;
}

juce::PropertiesFile* AmpProcessor::updateSettingsFile()
{
    return updateStore != nullptr ? updateStore->settingsFile() : nullptr;
}

void AmpProcessor::finishStateSetup()
{
    parameters.state.setProperty (cabOpeningKey, redGiantEntry, nullptr);
    workspace.reset();
    if (! workspace.busy)
        workspace.markSaved();
    parameters.state.addListener (&stateWatch);
    refreshStateBlob (true);

    humMainsPref = prefs::humMains (product);
    humLastOnPref = prefs::humLastOn (product);
    litPreference = prefs::litByGuitar (product);
    humWidthPlayingPref = prefs::humWidthPlaying (product);
    humWidthQuietPref = prefs::humWidthQuiet (product);
    humUpToPref = prefs::humUpTo (product);
}
} // namespace tonewell
