#pragma once

#include "processor/BlockWatch.h"
#include "processor/Product.h"
#include "processor/Workspace.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace tonewell
{
// The state side of a processor: the product it was built from, the parameter tree, the
// workspace (snapshot registers and undo) and the saved state with its migrations. Every
// member is for the message thread unless its entry says otherwise.
class RigState
{
public:
    RigState (juce::AudioProcessor& host,
              const Product& productRecord,
              juce::AudioProcessorValueTreeState::ParameterLayout layout,
              std::function<juce::ValueTree()> captureLiveState,
              std::function<void (const juce::ValueTree&)> applyLiveState)
        : product (productRecord),
          parameters (host, nullptr, "state", std::move (layout)),
          workspace (std::move (captureLiveState), std::move (applyLiveState))
    {
    }
    virtual ~RigState() = default;

    const Product& getProduct() const noexcept { return product; }
    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    Workspace& getWorkspace() noexcept { return workspace; }

    // True while a state a host handed over on a thread of its own waits for the message
    // thread to apply it. Any thread, the audio thread included.
    bool restoreOnItsWay() const noexcept { return restoresPending.load() > 0; }
    // An LV2 host's deactivate and activate, which JUCE's wrapper takes no note of: in
    // between no block is due, so a save waits for none; an activate counts as a prepare
    // (BlockWatch::prepared says when blocks are then due). The host's thread (Ardour's
    // process thread too).
    void hostStoppedBlocks() noexcept { blockWatch.released(); }
    void hostResumesBlocks() noexcept { blockWatch.prepared(); }
    // The standard pack's index in the device list, which a reset selects.
    int getDefaultDeviceIndex() const noexcept { return defaultDeviceIndex; }
    bool isStateDirty() const noexcept { return stateDirty.load(); }

    virtual juce::ValueTree captureLive() = 0;
    virtual void applyLive (const juce::ValueTree& tree) = 0;
    virtual void postApply() = 0;
    virtual void refreshStateBlob (bool force) = 0;
    // Writes the parameter values as they stand now into the live state of a saved blob
    // (any thread): a blob the timer built a few ticks ago misses the latest changes. A
    // device or tone key whose value moved is dropped, so that the restore follows the value.
    virtual void overlayCurrentValues (juce::MemoryBlock& blob) const = 0;
    virtual void embedCabIrs (juce::ValueTree& tree) const = 0;
    virtual void tagProductAndChain (juce::ValueTree& tree) = 0;
    virtual bool chainMatches (const juce::ValueTree& tree) const = 0;
    virtual void applyState (juce::ValueTree tree) = 0;
    // The hand-back of a state restored on a host's thread: applies the oldest one still
    // queued; false when none was.
    virtual bool applyOldestQueuedRestore() = 0;
    // Applies, oldest first, every state a host restored on its own thread that is still on
    // its way to the message thread, so that an editor opening now shows them and its own
    // changes come after them.
    virtual void applyQueuedRestores() = 0;
    virtual void adoptEmbeddedIrs (juce::ValueTree& tree) = 0;
    virtual void stripProductTags (juce::ValueTree& tree) = 0;
    virtual void migrateInputZero (juce::ValueTree& tree) = 0;
    virtual void migrateCabState (juce::ValueTree& tree) = 0;
    // Replaces parameter values that are not finite numbers in every "state" tree of
    // `tree` by the parameter's default.
    virtual void repairParameterValues (juce::ValueTree& tree) const = 0;
    virtual void renameCabinetToRedGiant (juce::ValueTree& tree, int oldEntry) = 0;
    // Repairs the "state" nodes of a tree whose user IR the registry lacks from the user IR
    // folder: the file with the same content, else (bass chains) the first usable file.
    virtual void relinkUserIrs (juce::ValueTree tree) = 0;
    // The same for one "state" node.
    virtual void relinkUserIr (juce::ValueTree state) = 0;

    // The editor's input picker: stores the choice and marks the state dirty on a change.
    virtual void setInputChoice (int choice) = 0;

    // The name of the preset last loaded or saved (empty: none yet); it travels with the
    // saved state, so the preset cell names it again after a restart.
    const juce::String& getPresetName() const noexcept { return presetName; }
    virtual void setPresetName (const juce::String& name) = 0;

protected:
    const Product& product;
    juce::AudioProcessorValueTreeState parameters;
    Workspace workspace;

    // Saved state bookkeeping.
    int defaultDeviceIndex = 0; // the standard pack's index in the device list, found by name
    // `stateRestored` is set by the host's thread and read by the layout-change handler
    // on whatever thread the host changes the layout.
    std::atomic<bool> stateRestored { false };
    int lastAutomaticStereoMode = 0;
    std::mutex stateBlobLock;
    juce::MemoryBlock stateBlob;
    std::atomic<bool> stateDirty { true };
    juce::String presetName;
    // The workspace's live stamp: moves on every change the state tree reports and on every
    // parameter value that differs from the last look, flushed to the tree or not.
    // Message thread, except the tree counter, which a host thread may bump.
    std::atomic<std::uint64_t> treeChanges { 0 };
    std::uint64_t liveChanges = 0;
    std::vector<float> liveValues;
    int blobActive = -1;
    std::atomic<int> restoresPending { 0 };
    // Each host block counted, so that a state request waits (a few blocks at most) for
    // the blocks that bring what the host set just before it. Audio thread and any.
    BlockWatch blockWatch;
    // States a host restored on its own thread, oldest first, until the message thread
    // applies them (each by its hand-back, or all at once when an editor opens).
    std::mutex queuedRestoresLock;
    std::deque<juce::ValueTree> queuedRestores;
    // Told each time a restore has been applied, for a VST3 host's thread that waits for it.
    std::mutex restoreLandedLock;
    std::condition_variable restoreLanded;
    // Set while the timer owes the host every value, and once audio runs (see the
    // processor's announceValuesToHost).
    std::atomic<bool> valuesOwed { true };
    std::atomic<bool> audioStarted { false };
    std::vector<juce::ValueTree> blobSnapRefs;
    int blobTicks = 0;
};
} // namespace tonewell
