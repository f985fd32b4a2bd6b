// Synthesised cabinets: requests become jobs on the processor's cabinet pool, the results
// come back on the message thread, where a live preview goes straight into the convolver
// and any other result is stored among the user responses and named in the state.
#include "processor/AmpProcessor.h"
#include "processor/FreedPages.h"
#include "processor/StateKeys.h"
#include "processor/TreeWalk.h"

#include "cabinet/IrCache.h"

namespace tonewell
{
namespace
{
using namespace statekeys;

juce::MemoryBlock imageBytes (const cabir::synth::BuiltIr& built)
{
    if (built.wav == nullptr || built.wav->empty())
        return {};
    return juce::MemoryBlock (built.wav->data(), built.wav->size());
}

juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}
} // namespace

//==============================================================================
void AmpProcessor::requestCabSynth (const cabir::State& state, bool live)
{
    queueCabSynth (state, live, {});
}

void AmpProcessor::requestAskedCabSynth (const cabir::State& state, std::function<bool()> wanted)
{
    queueCabSynth (state, false, std::move (wanted));
}

void AmpProcessor::queueCabSynth (const cabir::State& state, bool live, std::function<bool()> wanted)
{
    const int generation = cabRequestCount.fetch_add (1) + 1;
    const cabir::synth::SynthRequest request { generation, state, live };
    // A preview belongs to the editor; every other build is a load an offline render waits for.
    const int unit = live ? 0 : 1;
    cabWorkPending += unit;
    // The job may read the counter and the render memory: the destructor drains the pool
    // before either goes.
    cabPool.addJob ([this, gate = handBackGate, request, unit, wanted = std::move (wanted)] {
        auto result = cabir::synth::runSynthRequest (request, cabRequestCount, cabRenderMemory);
        // A load's render leaves its working buffers freed in this thread's arena; a
        // preview, made again and again while a control moves, keeps them for the next.
        if (! request.live)
            returnFreedPages();
        if (! result.has_value())
        {
            cabWorkPending -= unit;
            return;
        }
        handBack (gate, [this, unit, built = std::move (*result), wanted] {
            handBackSynth (built, wanted);
            cabWorkPending -= unit;
        });
    });
}

void AmpProcessor::handBackSynth (const cabir::synth::SynthResult& result, const std::function<bool()>& wanted)
{
    using cabir::synth::SynthHandBack;
    switch (cabir::synth::synthHandBack (result, cabRequestCount.load(), cabInstalledGeneration))
    {
        case SynthHandBack::drop:
            return;
        case SynthHandBack::installLive:
            installLiveCabIr (result);
            return;
        case SynthHandBack::adopt:
        {
            if (wanted && ! wanted())
                return;
            cabInstalledGeneration = result.generation;
            auto tree = parameters.state;
            // A cabinet the state asked for completes the change that asked: no step of its own.
            if (wanted)
                workspace.beginEdit();
            adoptCabIr (tree, result.state, imageBytes (result.ir), result.ir.parts);
            if (wanted)
            {
                workspace.endEdit();
                lastAskedCabinet = AskedCabinet { result, wanted };
            }
            notifyCabinetAdopted();
            return;
        }
    }
}

// A preview plays at once and leaves the state, the stored responses and the host alone.
void AmpProcessor::installLiveCabIr (const cabir::synth::SynthResult& result)
{
    cabInstalledGeneration = result.generation;
    auto bytes = std::make_shared<const juce::MemoryBlock> (imageBytes (result.ir));
    installIrBytes (bytes->getData(), bytes->getSize());
    currentIrBytes = std::move (bytes);
    ++currentIrSerial;
    currentIrFromState = false;
    currentIrParts = result.ir.parts;
    std::atomic_store (&currentIrName,
                       std::make_shared<const juce::String> (fromUtf8 (cabir::synth::liveIrName (result.generation))));
}

//==============================================================================
void AmpProcessor::oweCabinetInstall() noexcept
{
    // Counted before it is owed, so the tick can never take more than it counted.
    ++cabWorkPending;
    ++cabInstallsOwed;
}

juce::String AmpProcessor::getCurrentIrName() const
{
    return *std::atomic_load (&currentIrName);
}

juce::String AmpProcessor::getAdoptedIrKey() const
{
    return *std::atomic_load (&adoptedIrKey);
}

//==============================================================================
void AmpProcessor::requestDrawnOnce (const cabir::State& state, const juce::String& name)
{
    ++cabWorkPending;
    cabPool.addJob ([this, gate = handBackGate, state, name] {
        const cabir::synth::DrawnRequest request { state, name.toStdString() };
        auto built = cabir::synth::runDrawnRequest (request, cabir::synth::IrCache::instance(), cabRenderMemory);
        if (! built.has_value())
        {
            --cabWorkPending;
            return;
        }
        handBack (gate, [this, state, name, result = std::move (*built)] {
            handBackDrawn (state, name, result);
            --cabWorkPending;
        });
    });
}

void AmpProcessor::handBackDrawn (const cabir::State& state, const juce::String& name, const cabir::synth::BuiltIr& built)
{
    auto tree = parameters.state;
    const auto user = tree.getProperty (cabIrUserKey).toString();
    const bool registryHoldsUser = user.isNotEmpty() && irRegistryLookup (user) != nullptr;
    const auto from = tree.getProperty (cabIrFromKey).toString();
    if (! cabir::synth::shouldAdoptDrawn (built, user.toStdString(), registryHoldsUser, from.toStdString(), name.toStdString()))
        return;

    // A cabinet that comes back after a restore does not make the sound count as changed.
    const auto changesBefore = workspace.changeCount;
    const bool wasSaved = workspace.savedCount == changesBefore;
    workspace.beginEdit();
    adoptCabIr (tree, state, imageBytes (built), built.parts);
    workspace.endEdit();
    if (wasSaved && ! workspace.busy)
        workspace.markSaved();
    notifyCabinetAdopted();
}

void AmpProcessor::notifyCabinetAdopted()
{
    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

//==============================================================================
void AmpProcessor::adoptCabIr (juce::ValueTree& tree, const cabir::State& state, const juce::MemoryBlock& image,
                               std::shared_ptr<const CabParts> parts)
{
    oweCabinetInstall();
    const auto key = storeUserIr (image);
    const auto* stored = key.isNotEmpty() ? irRegistryLookup (key) : nullptr;
    if (stored == nullptr)
    {
        // The next push of the state installs what the tree names, even if it looks unchanged.
        irReinstallRequested.store (true);
        return;
    }
    std::atomic_store (&adoptedIrKey, std::make_shared<const juce::String> (key));
    adoptedIrParts = std::move (parts);
    tree.setProperty (cabIrUserKey, key, nullptr);
    tree.setProperty (cabIrNameKey, fromUtf8 (state.box), nullptr);
    tree.setProperty (cabIrFromKey, fromUtf8 (cabir::State::toToml (state)), nullptr);

    if (tree != parameters.state)
    {
        irReinstallRequested.store (true);
        return;
    }
    // The live state's cabinet plays from now on, not from the next tick: a state that a
    // host restores before that tick, naming a factory cabinet that is not installed,
    // then keeps this one instead of leaving the cabinet silent.
    currentUserIr.exchange (stored);
    installIrBytes (stored->getData(), stored->getSize());
    appliedIrId = "user:" + key;
    setCurrentIrName (std::make_shared<const juce::MemoryBlock> (*stored), appliedIrId, adoptedIrParts);
}

bool AmpProcessor::loadCabFromState (juce::ValueTree& tree)
{
    if (product.defaultCabText == nullptr || ! tree.hasType (stateType))
        return false;
    const auto text = product.defaultCabText();
    const auto decoded = cabir::State::fromText (text.toStdString());
    if (! decoded.read)
        return false;

    tree.removeProperty (cabIrUserKey, nullptr);
    tree.removeProperty (cabIrNameKey, nullptr);
    tree.removeProperty (cabIrFromKey, nullptr);
    tree.setProperty (cabIrNameKey, fromUtf8 (decoded.state.box), nullptr);
    tree.setProperty (cabIrFromKey, text, nullptr);

    const auto cached = cabir::synth::IrCache::instance().find (text.toStdString());
    if (cabir::synth::hasImage (cached))
        adoptCabIr (tree, decoded.state, imageBytes (cached), cached.parts);
    else
        requestDrawnOnce (decoded.state, text);
    return true;
}

// Restored states that name a synthesised cabinet whose response is not stored get it
// built again; snapshots' builds are only cached, the live state's is adopted.
void AmpProcessor::requestRestoredCabinets (const juce::ValueTree& tree)
{
    // Whatever the restored state names, the next tick installs it.
    oweCabinetInstall();
    walkTree (tree, [this] (const juce::ValueTree& node) {
        if (! node.hasType (stateType))
            return true;
        const auto from = node.getProperty (cabIrFromKey).toString();
        const auto user = node.getProperty (cabIrUserKey).toString();
        if (from.isEmpty() || (user.isNotEmpty() && irRegistryLookup (user) != nullptr))
            return false;
        const auto decoded = cabir::State::fromText (from.toStdString());
        if (decoded.read)
            requestDrawnOnce (decoded.state, from);
        return false;
    });
    readoptAskedCabinet();
}

// A host may restore a state it read before the cabinet the state asked for had landed
// (Ardour hands a new VST3 instance the state of one it made a moment before): the state
// then names no cabinet, and the asked cabinet, already adopted, would be dropped with
// nothing left to bring it back. The cabinet the restored state still asks for goes back
// in, as it would had it landed after the restore.
void AmpProcessor::readoptAskedCabinet()
{
    if (! lastAskedCabinet.has_value())
        return;
    auto tree = parameters.state;
    const bool namesOne = tree.getProperty (cabIrUserKey).toString().isNotEmpty() || tree.getProperty (cabIrFromKey).toString().isNotEmpty();
    if (namesOne || ! lastAskedCabinet->wanted())
        return;
    const auto changesBefore = workspace.changeCount;
    const bool wasSaved = workspace.savedCount == changesBefore;
    const auto& result = lastAskedCabinet->result;
    workspace.beginEdit();
    adoptCabIr (tree, result.state, imageBytes (result.ir), result.ir.parts);
    workspace.endEdit();
    if (wasSaved && ! workspace.busy)
        workspace.markSaved();
    notifyCabinetAdopted();
}
} // namespace tonewell
