#pragma once

#include "chain/EnvelopeFilter.h"
#include "chain/StationTable.h"
#include "devices/DeviceLibrary.h"
#include "processor/EditorFeeds.h"
#include "processor/RigState.h"

#include <functional>
#include <memory>

namespace cabir
{
struct State;
}

namespace vardo::appkit
{
class UpdateChecker;
}

namespace tonewell
{
class ProductEngine;

namespace core
{
class CapturedBlock;
}

// What an editor, a console or a tool sees of a processor: JUCE's processor as the host
// sees it, the state side, the feeds it reads, and the requests it makes (captures,
// devices, cabinets). AmpProcessor is the one implementation; interface code holds this
// face, never the processor, so that a change to the chain or the adapter leaves it alone.
class ProcessorFace : public juce::AudioProcessor,
                      public RigState,
                      public EditorFeeds
{
public:
    ProcessorFace (const BusesProperties& buses,
                   const Product& productRecord,
                   juce::AudioProcessorValueTreeState::ParameterLayout (*makeLayout) (const Product&, const juce::AudioProcessor&),
                   std::function<juce::ValueTree()> captureLiveState,
                   std::function<void (const juce::ValueTree&)> applyLiveState)
        : juce::AudioProcessor (buses),
          RigState (*this, productRecord, makeLayout (productRecord, *this), std::move (captureLiveState),
                    std::move (applyLiveState))
    {
    }

    // JUCE's processor has a parameter tree of its own, the groups it shows a host.
    using RigState::getParameterTree;

    virtual ProductEngine* getEngine() const noexcept = 0;

    // The pointer the chain reads for a station's on or present switch (null: absent).
    virtual const std::atomic<float>* stationOnParameter (Station s) const noexcept = 0;
    virtual const std::atomic<float>* stationPresentParameter (Station s) const noexcept = 0;
    virtual bool stationIsActive (Station s) const noexcept = 0;
    // The channels the chain's back stages run (1 or 2): the prepared host width under the
    // stereo mode; 1 before the first prepare. Message thread.
    virtual int chainChannels() const noexcept = 0;

    // What the amp programs read of the MIDI input.
    virtual int takePendingProgram() noexcept = 0;
    virtual int midiControllerValue (int controller) const noexcept = 0;
    // The controller's last value since it was last taken (-1: none); the console's poll.
    virtual int takeMidiController (int controller) noexcept = 0;

    // Display-only work (the stage load clocks, the meters and the device scope's feed)
    // runs while an editor made by createEditor is open. In a plug-in wrapper it is
    // skipped otherwise and starts fresh when an editor opens; run by our own programs and
    // tools (no wrapper) the processor always feeds its displays, whose panels read them
    // without an editor. Neither the sound nor anything a host reads depends on it. Any
    // thread.
    virtual bool displaysWatched() const noexcept = 0;
    // Message thread: feeds the displays with no editor open too, for whoever reads them
    // directly.
    virtual void keepDisplaysFed (bool on) = 0;
    // Restarts the 30 Hz tick from now, so that an editor restarting its own 30 Hz timers
    // at the same moment has them fall due with it, in one message. Message thread.
    virtual void alignTick() = 0;
    // The 30 Hz housekeeping tick; public so that it can be driven directly. Message thread.
    virtual void timerCallback() = 0;

    // The product's tuner reference pitch in whole Hz (message thread).
    virtual int tunerReferenceHz() const = 0;
    // Message thread: the envelope filter's settings as the parameters give them (amount 0
    // unless the bass station is in and on); `defaults` when there is no `filter` parameter.
    virtual dsp::EnvelopeFilter::Settings readFilterCurve (const dsp::EnvelopeFilter::Settings& defaults) const = 0;
    // Hands the cached hum preferences to the remover (after a menu or learner changed them).
    virtual void applyHumPreferences() noexcept = 0;

    // Loads a capture file (.nam or .qorb) into the amp stage: read and built on a worker
    // thread, handed over on the message thread. A refused file leaves the playing capture
    // and says why in the capture status. Message thread.
    virtual void loadCapture (const juce::File& file) = 0;
    // The last load's problem in plain words; empty once a capture was taken. Any thread.
    virtual juce::String getCaptureStatus() const = 0;
    // Loads asked for that have not been handed over or refused yet.
    virtual int capturesPending() const noexcept = 0;
    // Message thread: the product's channel asks for no device pack to play, because its
    // pack is not installed, and `reason` says so in the capture status. The amp stage
    // then sounds as it does without any pack, from the next tick on; an empty reason
    // gives the stage back to the device parameter's pack.
    virtual void withholdDevice (const juce::String& reason) = 0;

    // The captured-device block: the device packs of this machine, the one the device
    // parameter selects, and its clean-match measurements (message thread).
    virtual core::CapturedBlock& getCapturedBlock() noexcept = 0;
    // Applies the device parameters to the block and drives its background work; the
    // timer runs it on every tick.
    virtual void pushStateToRig() = 0;
    // Sends the clean blend parameters to the player (any thread; takes its own lock).
    virtual void syncCapturedBlock() = 0;
    // Which of the device's first two selectors is its boost switch; -1 when neither.
    virtual int getBoostSlot() const noexcept = 0;
    // Keeps the device and tone keys following the parameters (a timer step).
    virtual void syncPreampDevice() = 0;
    // Rescans the device library, keeping the selected device selected: the device
    // parameter follows it to its new index.
    virtual void restorePreampDevice() = 0;
    // The rig packs the last device scan left out, each with a sentence that names it and
    // says why, for the device menu to show; empty when every pack could be read.
    virtual const juce::Array<device::DeviceLibrary::Refusal>& getDeviceRefusals() const noexcept = 0;

    // Synthesised cabinets. Requests are made on the message thread and return at once;
    // the builds run one at a time on a worker and their results come back on the message
    // thread. The newest request wins; a live preview goes straight to the convolver, any
    // other result is adopted into the state.
    virtual void requestCabSynth (const cabir::State& state, bool live) = 0;
    // The same build for a cabinet a change of the state already asks for (a step through an
    // amp's cabinets): adopted inside a workspace edit, so that the change that asked stays
    // its one undo step, and only while `wanted` says the state still asks for it (a step
    // undone before its cabinet lands keeps the cabinet it went back to).
    virtual void requestAskedCabSynth (const cabir::State& state, std::function<bool()> wanted) = 0;
    // Points a "state" tree at the product's own drawn cabinet: at once when it was built
    // before in this process, else when its build comes back. False when the product has
    // none, the tree is no "state" tree or the text does not read; the tree is then left as it was.
    virtual bool loadCabFromState (juce::ValueTree& tree) = 0;
    // What the convolver was last given: "user:" and the content key or "factory:" and the
    // choice for what the state selects, "live:" and the generation for a preview; empty
    // before any. Any thread.
    virtual juce::String getCurrentIrName() const = 0;

    // The cabinet the state selects, and the user impulse responses (message thread).
    struct CabIrSelection
    {
        int factoryIndex = 0;
        const juce::MemoryBlock* userIr = nullptr; // registry bytes of "cab_ir_user", or null
        juce::String userKey;
        juce::String name;
        juce::String from;
    };
    virtual CabIrSelection currentCabIr() const = 0;
    // Makes an IR file the live state's cabinet. False, with the reason in
    // getIrImportProblem(), when the file cannot be used; nothing changes then.
    virtual bool importUserIr (const juce::String& path) = 0;
    virtual juce::String getIrImportProblem() const = 0;
    // User impulse responses by content key; any thread.
    virtual const juce::MemoryBlock* irRegistryLookup (const juce::String& key) const = 0;
    virtual juce::String storeUserIr (juce::MemoryBlock bytes) = 0;
    // Names a user IR file in a state node: "cab_ir_name", "cab_ir_from" (the file's path
    // relative to the folder) and "cab_ir_user".
    static void pointStateAtUserIr (juce::ValueTree state, const juce::File& file, const juce::File& folder,
                                    const juce::String& key);

    // The update checker of the product, shared settings and all.
    virtual const vardo::appkit::UpdateChecker& getUpdateChecker() const noexcept = 0;
    virtual vardo::appkit::UpdateChecker& getUpdateChecker() noexcept = 0;
};
} // namespace tonewell
