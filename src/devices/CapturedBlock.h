#pragma once

#include "CleanMatch.h"
#include "DeviceLibrary.h"
#include "RigMatches.h"
#include "RigPlayer.h"
#include "RigRecords.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tonewell::core
{
// The amp block of the chain as the message thread sees it: the device library of its
// slot, the selected pack and its capture rig, and the clean-match measurements of the
// rig's captures, which run one at a time on the processor's thread pool and come back
// by message. Results that arrive after the block is gone, or after another pack was
// selected, are dropped.
class CapturedBlock
{
public:
    using Pack = device::DeviceLibrary::Pack;
    using MatchMap = std::map<std::string, vardo::rigplayer::CleanMatch>;

    // One measurement request: the capture(s) to measure and what the description says.
    struct FitAsk
    {
        std::shared_ptr<const Pack> pack;
        vardo::rigplayer::CaptureSet captures;
        double inputDb = 0.0;
        vardo::rigplayer::RigMatches matches;
    };

    CapturedBlock();
    ~CapturedBlock();
    CapturedBlock (const CapturedBlock&) = delete;
    CapturedBlock& operator= (const CapturedBlock&) = delete;

    // Message thread: selects entry `packIndex` of `packs` (the first entry when outside;
    // nothing when the library is empty or the index is `noPack`).
    void select (int packIndex);
    // The selection of no pack at all, whatever the library holds.
    static constexpr int noPack = -2;

    // Message thread: decides which captures to measure (or takes earlier measurements
    // of the same pack file from the cache).
    void rebuildChain();
    void applyDelays (const MatchMap& measured);
    void acceptFits (int generationOfAsk, MatchMap results);

    // Message thread: starts the next queued measurement on `pool` when none runs.
    void serveFit (juce::ThreadPool* pool);
    // Message thread: starts the model load the player asks for next, if any.
    void pump (juce::ThreadPool* pool);

    // A selectable control of the loaded rig, with its value texts.
    struct SelectorChoice
    {
        juce::String name;
        juce::StringArray values;
        int current = 0;
    };
    juce::Array<SelectorChoice> selectorChoices() const;

    // Message thread: holds every tone section of the loaded rig at its reference value
    // (the universal EQ replaces the device's own tone controls).
    void reapplySections();
    // The gain and tone controls go to the player again on the next state push.
    void forgetAppliedLevels() noexcept;
    // Message thread: frees the models and tables the audio thread has passed and commits
    // tone responses that had to wait. Safe while audio runs.
    void collectGarbage();

    // Any thread: measures the captures of an ask; captures without a fit are absent.
    static MatchMap fitOne (const FitAsk& ask);

    static juce::String selParamId (const char* prefix, int index);

    // The loaded capture rig (a rig of kind Nam with at least one capture), if any.
    const vardo::rigplayer::Rig* loadedRig() const noexcept { return player.rigLoaded ? &player.rig : nullptr; }
    const vardo::rigplayer::RigMatches& currentMatches() const noexcept { return player.matches; }

    // Called after each measurement hand-back that was applied (tests and the panel).
    std::function<void()> onFitsDone;
    // Called after each model load handed back to the player.
    std::function<void()> onLoadsDone;
    // Called when a model of the loaded rig could not be read or built: its file name and
    // the reason in plain words. The player keeps what it played.
    std::function<void (const juce::String& file, const juce::String& problem)> onLoadFailed;
    // Held while a load is handed to the player, when the owner prepares it on another thread.
    std::mutex* playerLock = nullptr;
    // Message thread: runs each load and measurement hand-back (`work`, which applies the
    // result to the block). An owner that may be deleted on another thread sets it before
    // the first `pump` or `serveFit`: its version runs `work` holding what its destructor
    // waits for, and not at all once that destructor has begun. Without it the hand-back
    // runs when the block's own token shows it still exists.
    using HandBackRunner = std::function<void (const std::function<void()>& work)>;
    HandBackRunner handBackRunner;

    vardo::rigplayer::RigPlayer player;

    juce::Array<Pack> packs;
    std::shared_ptr<const Pack> pack;
    std::vector<FitAsk> fitQueue;
    bool fitRunning = false;
    MatchMap cleanMatches;
    MatchMap rigMatches;
    juce::String fitKey;
    std::map<juce::String, MatchMap> fitCache;
    int generation = 0;
    bool chainBuilt = false;
    device::DeviceLibrary::Slot librarySlot = device::DeviceLibrary::Slot::Any;
    int selectedIndex = -1;
    juce::String selectedName;

    // What the state push applied last, so it only sends changes; -1 means nothing yet.
    // Selecting another pack (and preparing) forgets them, so the new rig gets them all.
    float lastMeasure[6] = { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f };
    int lastSelector[2] = { -1, -1 };
    float lastGain = -1.0f;
    bool lastSmooth = true;
    bool lastBoostOn = false;
    double lastSweepValue = 0.0;
    // The loaded rig carries tone data of its own.
    bool hasNativeTone = false;
    // Any thread: `hasNativeTone` as the audio path reads it.
    bool offersNativeTone() const noexcept { return nativeToneShown.load (std::memory_order_relaxed); }
    // The tone sections are held at their reference values (universal EQ in use).
    bool sectionsAtReference = false;
    // Clean blend last sent to the player: dry share and crossover.
    float lastBlendDry = 0.0f;
    float lastBlendHz = 150.0f;

private:
    void loadRig (const vardo::rigplayer::Rig& rig, vardo::rigplayer::RigPlayer::Reader reader);
    static void postFitResult (CapturedBlock* self, std::weak_ptr<int> token, HandBackRunner runner, int gen,
                               MatchMap results);
    // Message thread: gives a finished load to the player and tells whether it failed.
    void handBack (vardo::rigplayer::RigPlayer::Loaded loaded, const std::string& problem);

    std::shared_ptr<int> alive = std::make_shared<int> (0);
    // Written with `hasNativeTone` on the message thread.
    std::atomic<bool> nativeToneShown { false };
};
} // namespace tonewell::core
