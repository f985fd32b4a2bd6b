/*
 * Keeps a row of snapshot slots, each with its own undo and redo lists, and turns changes of the
 * live state into history steps. The live state is reached only through captureLive and applyLive;
 * each slot's `tree` is the baseline a fresh capture is compared with. A step is recorded by an
 * explicit commit, by the end of a gesture, or by tick() once a change has rested long enough,
 * while edits only move the baseline. The active slot's state is the live one, so its entry in
 * `snaps` stays empty. Many operations return at once while `busy` is set, so callbacks cannot
 * re-enter them.
 */
#include "processor/Workspace.h"

namespace tonewell
{
namespace
{
const juce::Identifier workspaceTreeType ("Workspace");
const juce::Identifier liveTreeType ("Live");
const juce::Identifier snapsTreeType ("Snaps");
const juce::Identifier snapType ("Snap");
const juce::Identifier workspaceSchemaKey ("schema");
const juce::Identifier slotCountKey ("count");
const juce::Identifier activeKey ("active");
const juce::Identifier indexKey ("i");

// Five entries with a limit of 3 lose the first two; a negative limit counts as 0 and empties the
// list.
void trimOldest (std::vector<Workspace::HistoryEntry>& list, int limit)
{
    const auto keep = static_cast<size_t> (juce::jmax (0, limit));
    if (list.size() > keep)
        list.erase (list.begin(), list.begin() + static_cast<std::ptrdiff_t> (list.size() - keep));
}
} // namespace

// Needs at least one slot, since reset() makes slot 0 active and captures into it.
Workspace::Workspace (std::function<juce::ValueTree()> capture,
                      std::function<void (const juce::ValueTree&)> apply,
                      int slots_,
                      int historySteps,
                      int quietTicks)
    : captureLive (std::move (capture)),
      applyLive (std::move (apply)),
      slotCount (slots_),
      historyLimit (historySteps),
      settleTicks (quietTicks),
      snaps (static_cast<size_t> (slots_)),
      slots (static_cast<size_t> (slots_))
{
}

bool Workspace::differ (const juce::ValueTree& a, const juce::ValueTree& b)
{
    // ValueTree's == asks whether both refer to the same node, so this is the cheap way out, and
    // two invalid trees count as equal. The comparison by content comes last.
    if (a == b)
        return false;
    if (! a.isValid() || ! b.isValid())
        return true;
    return ! a.isEquivalentTo (b);
}

void Workspace::markSaved() noexcept
{
    savedCount = changeCount;
    if (active < 0 || active >= static_cast<int> (slots.size()))
        return;
    auto& slot = slots[static_cast<size_t> (active)];
    // Remembers the node of the newest undo entry, or an invalid tree when there is none, for
    // isSlotEdited() to compare.
    slot.savedStep = slot.undo.empty() ? juce::ValueTree() : slot.undo.back().tree;
}

bool Workspace::isSlotEdited (int slot) const noexcept
{
    if (slot < 0 || slot >= static_cast<int> (slots.size()))
        return false;
    // The newest undo entry names where the slot stands; it is the saved one, or (with no
    // save yet) there is none.
    const auto& s = slots[static_cast<size_t> (slot)];
    const auto newest = s.undo.empty() ? juce::ValueTree() : s.undo.back().tree;
    // Compares nodes, not content. Saved with undo list [A], a further step gives [A, B] and reads
    // as edited; undoing it brings A back to the end and reads as unedited.
    return newest != s.savedStep;
}

void Workspace::countChange()
{
    ++changeCount;
    if (onChanged)
        onChanged();
}

void Workspace::notify (int event)
{
    if (onEvent)
        onEvent (event);
}

void Workspace::closePendingGesture()
{
    if (gestureDepth > 0)
    {
        // Ends every nesting level at once; endGesture() calls that arrive later find depth 0 and
        // do nothing.
        gestureDepth = 0;
        commitLabelled();
    }
}

//==============================================================================
void Workspace::pushHistory (Slot& slot, HistoryEntry entry)
{
    slot.undo.push_back (std::move (entry));
    trimOldest (slot.undo, historyLimit);
    // A new step starts from a different state, so the undone steps no longer follow on from it.
    slot.redo.clear();
}

// Takes the live state as the new baseline without recording a step, so that a state just applied
// is not seen as a change by the next tick.
void Workspace::storeLive()
{
    auto& s = activeSlot();
    s.tree = captureLive();
    s.lastSeen = s.tree;
    s.settle = 0;
}

void Workspace::commitAs (const juce::String& label, int kind)
{
    if (editDepth > 0)
        return;
    auto& s = activeSlot();
    if (! s.tree.isValid())
        return;

    auto cur = captureLive();
    if (! differ (cur, s.tree))
        return;

    // The entry holds the state before the change, together with the label of the change that led
    // away from it.
    pushHistory (s, { s.tree, label, kind });
    s.lastSeen = cur;
    s.tree = cur;
    s.settle = 0;
    countChange();
}

void Workspace::commit()
{
    commitAs ({}, HistoryEntry::settled);
}

void Workspace::commitLabelled()
{
    const auto label = pendingLabel;
    commitAs (label, HistoryEntry::gesture);
    // Cleared even when nothing was recorded, so the label cannot end up on a later step.
    pendingLabel.clear();
}

//==============================================================================
void Workspace::beginEdit()
{
    if (busy)
        return;
    BusyScope scope (busy);
    if (editDepth == 0)
    {
        // Changes still waiting to settle become their own step first. Within an open gesture they
        // are left for the gesture's step.
        if (gestureDepth <= 0)
            commit();
        editStartLive = captureLive();
        editStartTree = toTree();
    }
    // Raised only after the commit, because commitAs() does nothing while an edit is open.
    ++editDepth;
}

void Workspace::endEdit()
{
    if (busy)
        return;
    BusyScope scope (busy);
    if (editDepth == 0)
        return;
    if (--editDepth > 0)
        return;

    // The live state and the whole workspace are compared separately: a load into another slot
    // changes only the latter. An edit that changed the live state drops the redo list but adds no
    // undo step.
    const bool liveChanged = editStartLive.isValid() && differ (captureLive(), editStartLive);
    const bool treeChanged = editStartTree.isValid() && differ (toTree(), editStartTree);
    if (liveChanged)
        activeSlot().redo.clear();
    if (treeChanged)
        countChange();
    // With a gesture open the baseline stays, so the step made by endGesture() covers this edit
    // too.
    if (gestureDepth == 0)
        storeLive();
}

void Workspace::beginGesture (const juce::String& label)
{
    if (busy)
        return;
    BusyScope scope (busy);
    if (gestureDepth++ == 0)
    {
        // Earlier unsettled changes get a step of their own. Inside an edit commit() does nothing,
        // and storeLive() alone moves the baseline to the gesture's start.
        commit();
        storeLive();
        pendingLabel = label;
    }
}

void Workspace::endGesture()
{
    if (busy)
        return;
    BusyScope scope (busy);
    // Only the outermost end commits: depth 2 drops to 1 silently, 1 drops to 0 and records.
    // Surplus calls leave the depth at 0.
    if (gestureDepth > 0 && gestureDepth-- == 1)
        commitLabelled();
}

// An unchanged stamp is not enough: the trees are compared by node, so a baseline replaced since
// the last look also forces a new capture.
bool Workspace::stillResting (std::uint64_t stamp)
{
    const auto& s = activeSlot();
    return rest.valid && rest.stamp == stamp && rest.slot == active && editDepth == 0 && gestureDepth == 0
           && rest.tree == s.tree && rest.lastSeen == s.lastSeen;
}

void Workspace::tick()
{
    if (busy)
        return;
    BusyScope scope (busy);
    // The stamp is read before the capture, so a change made while capturing shows next tick.
    const bool stamped = static_cast<bool> (liveStamp);
    const std::uint64_t stamp = stamped ? liveStamp() : 0;
    if (stamped && stillResting (stamp))
        return;
    rest.valid = false;

    auto& s = activeSlot();
    auto cur = captureLive();

    // The first look only sets the baseline; there is no earlier state to go back to.
    if (! s.tree.isValid())
    {
        s.lastSeen = cur;
        s.tree = cur;
        s.settle = 0;
        return;
    }
    if (editDepth > 0)
    {
        // Changes inside an edit become the baseline.
        if (gestureDepth <= 0)
        {
            s.lastSeen = cur;
            s.tree = cur;
            s.settle = 0;
        }
        return;
    }
    if (gestureDepth > 0)
    {
        s.lastSeen = cur; // the gesture makes the step
        return;
    }
    if (differ (cur, s.lastSeen))
    {
        s.lastSeen = cur; // still moving
        s.settle = 0;
        return;
    }
    // A value moved and then returned to the baseline leaves no step. Only this outcome is
    // remembered as rest, letting later ticks skip the capture.
    if (! differ (cur, s.tree))
    {
        if (stamped)
            rest = { true, stamp, active, s.tree, s.lastSeen };
        return;
    }

    // With settleTicks at 3, the tick that sees the last movement sets the count to 0 and the
    // third unchanged tick after it records the step.
    if (++s.settle >= settleTicks)
    {
        pushHistory (s, { s.tree, {}, HistoryEntry::settled });
        s.tree = cur;
        s.settle = 0;
        countChange();
    }
}

//==============================================================================
void Workspace::switchTo (int n)
{
    // The caller has checked that n is in range and not the active slot. An empty target slot
    // keeps the current live state, so it starts from what was there before the switch.
    snaps[static_cast<size_t> (active)] = captureLive();
    active = n;
    auto& entry = snaps[static_cast<size_t> (n)];
    if (entry.isValid())
    {
        const auto stored = entry;
        // Emptied before applying, as the active slot's state is kept live; `stored` still holds
        // the node.
        entry = {};
        applyLive (stored);
    }
}

void Workspace::select (int n)
{
    if (busy)
        return;
    BusyScope scope (busy);
    if (n < 0 || n >= slotCount || n == active)
        return;

    // The open gesture and unsettled changes must be recorded before `active` moves, or they would
    // land in the new slot's history.
    closePendingGesture();
    commit();
    switchTo (n);
    storeLive();
    ++changeCount;
    notify (selected);
    if (onChanged)
        onChanged();
}

// Does not test `busy`, because copySnap() calls it with the flag already set.
void Workspace::loadIntoSnap (int n, const juce::ValueTree& state, const juce::String& label)
{
    if (n < 0 || n >= slotCount || ! state.isValid())
        return;

    if (n == active)
    {
        commit();
        auto before = captureLive();
        applyLive (state);
        auto cur = captureLive();
        // Compares two captures rather than `state` itself, so a load that leaves the live state
        // as it was adds no step.
        if (! differ (cur, before))
            return;

        auto& s = activeSlot();
        s.lastSeen = cur;
        s.tree = cur;
        s.settle = 0;
        // Inside an edit the baseline has moved but no step is made; endEdit() counts the change.
        if (editDepth < 1)
        {
            pushHistory (s, { before, label, HistoryEntry::loaded });
            ++changeCount;
            notify (snapLoaded);
            if (onChanged)
                onChanged();
        }
        return;
    }

    commit();
    auto& entry = snaps[static_cast<size_t> (n)];
    if (entry.isValid() && ! differ (entry, state))
        return;

    auto& slot = slots[static_cast<size_t> (n)];
    if (editDepth >= 1)
    {
        slot.redo.clear();
        // Copied so that later changes to the caller's tree do not reach the slot.
        entry = state.createCopy();
        return;
    }
    // A slot that was empty has no earlier state to return to, so its first load adds no undo
    // step.
    if (entry.isValid())
        pushHistory (slot, { entry, label, HistoryEntry::loaded });
    entry = state.createCopy();
    ++changeCount;
    notify (snapLoaded);
    if (onChanged)
        onChanged();
}

void Workspace::reset()
{
    if (busy)
        return;
    BusyScope scope (busy);
    // With both depths at 0, ends of gestures or edits begun earlier have no effect. The live
    // state itself is kept and becomes slot 0's baseline.
    gestureDepth = 0;
    editDepth = 0;
    pendingLabel.clear();
    active = 0;
    for (auto& entry : snaps)
        entry = {};
    for (auto& slot : slots)
        slot = Slot();
    storeLive();
    countChange();
}

//==============================================================================
void Workspace::moveBetweenHistories (bool isUndo)
{
    if (busy)
        return;
    BusyScope scope (busy);
    closePendingGesture();
    // Unsettled changes become a step first, so undo takes back exactly those. For redo, such a
    // step clears the redo list and nothing is left to move to.
    commit();

    auto& s = activeSlot();
    auto& from = isUndo ? s.undo : s.redo;
    auto& to = isUndo ? s.redo : s.undo;
    if (from.empty())
        return;

    auto entry = std::move (from.back());
    from.pop_back();
    // The label stays with its change in both directions. With undo [A, B] and C live, undo puts C
    // on the redo list and applies B; redo then puts B back and applies C.
    to.push_back ({ captureLive(), entry.label, entry.kind });
    trimOldest (to, historyLimit);

    applyLive (entry.tree);
    storeLive();
    ++changeCount;
    notify (isUndo ? undone : redone);
    if (onChanged)
        onChanged();
}

void Workspace::undo()
{
    moveBetweenHistories (true);
}

void Workspace::redo()
{
    moveBetweenHistories (false);
}

void Workspace::copySnap (int from, int to)
{
    if (busy || from == to || from < 0 || from >= slotCount)
        return;
    BusyScope scope (busy);
    closePendingGesture();
    // The active slot's entry is empty, so its state has to be captured. The range of `to` is
    // checked in loadIntoSnap().
    const auto source = from == active ? captureLive() : snaps[static_cast<size_t> (from)];
    if (source.isValid())
        loadIntoSnap (to, source, {});
}

//==============================================================================
juce::ValueTree Workspace::toTree() const
{
    juce::ValueTree root (workspaceTreeType);
    root.setProperty (workspaceSchemaKey, 1, nullptr);
    root.setProperty (slotCountKey, slotCount, nullptr);
    root.setProperty (activeKey, juce::jlimit (0, juce::jmax (0, slotCount - 1), active), nullptr);

    juce::ValueTree live (liveTreeType);
    // A JUCE node can have only one parent, so the capture must come without one; stored snaps are
    // copied below for the same reason.
    live.appendChild (captureLive(), nullptr);
    root.appendChild (live, nullptr);

    juce::ValueTree snapList (snapsTreeType);
    for (int i = 0; i < slotCount; ++i)
    {
        juce::ValueTree snap (snapType);
        snap.setProperty (indexKey, i, nullptr);
        const auto& entry = snaps[static_cast<size_t> (i)];
        // The active slot is written with its index alone, as its state already stands under the
        // live node.
        if (i != active && entry.isValid())
            snap.appendChild (entry.createCopy(), nullptr);
        snapList.appendChild (snap, nullptr);
    }
    root.appendChild (snapList, nullptr);
    return root;
}

void Workspace::restore (const juce::ValueTree& tree)
{
    if (! tree.hasType (workspaceTreeType))
        return;

    int a = tree.hasProperty (activeKey) ? static_cast<int> (tree.getProperty (activeKey)) : 0;
    // An active index outside this workspace's slots falls back to slot 0.
    if (a < 0 || a >= slotCount)
        a = 0;
    active = a;

    for (auto& entry : snaps)
        entry = {};

    // Only trees of the live state's own kind are taken: another kind would replace the
    // live state when its slot is chosen and stay.
    const auto ownType = captureLive().getType();
    for (const auto& snap : tree.getChildWithName (snapsTreeType))
    {
        // A missing index becomes -1 and fails the range test; entries for slots beyond slotCount
        // are dropped.
        const int i = snap.hasProperty (indexKey) ? static_cast<int> (snap.getProperty (indexKey)) : -1;
        if (i >= 0 && i < slotCount && i != active && snap.getChild (0).hasType (ownType))
            snaps[static_cast<size_t> (i)] = snap.getChild (0).createCopy();
    }
    snaps[static_cast<size_t> (active)] = {};

    // Missing nodes give invalid trees, which fail the type test, so the current live state then
    // stays.
    const auto live = tree.getChildWithName (liveTreeType).getChild (0);
    if (live.hasType (ownType))
        applyLive (live.createCopy());
}
} // namespace tonewell
