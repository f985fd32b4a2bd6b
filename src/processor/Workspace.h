#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace tonewell
{
// The four snapshot slots of one processor, each with its own undo and redo history. The
// active slot lives in the parameter state (the live state); the others are stored here.
// The workspace sees the live state only through the capture and apply functions the
// processor hands it, and decides what counts as one undoable step:
// - quiet changes (host automation) become a step once they rest for `settleTicks` ticks;
// - a gesture bracket (editor controls) becomes one labelled step when it closes;
// - an edit bracket (engine-side rewiring) becomes the new baseline without a step.
//
// Message thread only. `busy` guards against re-entry from code that `applyLive` sets off.
class Workspace
{
public:
    struct HistoryEntry
    {
        enum Kind
        {
            settled = 0,
            loaded = 4,
            gesture = 6
        };

        juce::ValueTree tree; // the live state to go back to
        juce::String label;
        int kind = settled;
    };

    struct Slot
    {
        std::vector<HistoryEntry> undo; // oldest first
        std::vector<HistoryEntry> redo; // oldest first
        juce::ValueTree tree;           // committed baseline; invalid until first active
        juce::ValueTree lastSeen;       // the live state as the last tick saw it
        int settle = 0;                 // quiet ticks with a pending change
        juce::ValueTree savedStep;      // the newest undo entry when the slot was last saved
    };

    enum Event
    {
        selected = 1,
        undone = 2,
        redone = 3,
        snapLoaded = 4,
        restored = 5
    };

    Workspace (std::function<juce::ValueTree()> capture,
               std::function<void (const juce::ValueTree&)> apply,
               int slots = 4,
               int historySteps = 64,
               int quietTicks = 12);

    void beginEdit();
    void endEdit();
    void beginGesture (const juce::String& label);
    void endGesture();
    void tick();
    void commit();
    void commitLabelled();
    void storeLive();
    void pushHistory (Slot& slot, HistoryEntry entry);
    void select (int slot);
    void loadIntoSnap (int slot, const juce::ValueTree& state, const juce::String& label);
    void reset();
    // A save (or a restore) marks what plays now as stored: the active slot at its newest
    // history step.
    void markSaved() noexcept;
    bool isModified() const noexcept { return savedCount != changeCount; }
    // The slot stands elsewhere than where it was saved last (or, never saved, has steps to
    // undo): its register shows the edited dot. Going back from the saved step counts too.
    bool isSlotEdited (int slot) const noexcept;

    // The app chrome's undo, redo and drag-copy between slots.
    void undo();
    void redo();
    void copySnap (int from, int to);

    // The saved form: "Workspace" with "Live" and "Snaps" (no product, input or IRs).
    juce::ValueTree toTree() const;

    // Loads the active index, the snapshots and the live state of a "Workspace" tree.
    void restore (const juce::ValueTree& tree);

    // Stores the live state into the slot being left and makes slot n active; an empty
    // target keeps the live state, so it starts as a copy of the slot that was left.
    void switchTo (int n);

    Slot& activeSlot() { return slots[static_cast<size_t> (active)]; }

    // True when the two trees are not the same object and not equivalent.
    static bool differ (const juce::ValueTree& a, const juce::ValueTree& b);

    std::function<void (int)> onEvent;
    std::function<void()> onChanged;
    std::function<void (int stored, int own)> onSlotCountMismatch;
    std::function<juce::ValueTree()> captureLive;
    std::function<void (const juce::ValueTree&)> applyLive;
    // Optional: a number that moves whenever the live state may have changed. With it, a
    // tick that finds the number where it was when the active slot last came to rest skips
    // the capture, which is the whole cost of an idle tick.
    std::function<std::uint64_t()> liveStamp;
    int slotCount;
    int historyLimit;
    int settleTicks;
    std::vector<juce::ValueTree> snaps; // invalid tree = empty entry; the active one is always empty
    int active = 0;
    std::vector<Slot> slots;
    int gestureDepth = 0;
    int editDepth = 0;
    juce::String pendingLabel;
    juce::ValueTree editStartLive;
    juce::ValueTree editStartTree;
    bool busy = false;
    std::uint64_t changeCount = 0;
    std::uint64_t savedCount = 0;

private:
    // Sets `busy` for the life of the object.
    struct BusyScope
    {
        explicit BusyScope (bool& flag) : busyFlag (flag) { busyFlag = true; }
        ~BusyScope() { busyFlag = false; }
        bool& busyFlag;
    };

    // Where the last full tick left the active slot at rest: the live state equal to both
    // its baseline and the state seen before. Any later change of the slot's trees, of the
    // active slot or of the stamp makes the next tick a full one.
    struct Rest
    {
        bool valid = false;
        std::uint64_t stamp = 0;
        int slot = -1;
        juce::ValueTree tree;
        juce::ValueTree lastSeen;
    };

    bool stillResting (std::uint64_t stamp);
    void countChange();
    void notify (int event);
    void closePendingGesture();
    void commitAs (const juce::String& label, int kind);
    void moveBetweenHistories (bool isUndo);

    Rest rest;
};
} // namespace tonewell
