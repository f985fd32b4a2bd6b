// The cabinet's side of the state sync: the shaping settings baked into the response, and
// which response the cabinet plays (a user response named by the state tree, or a factory
// one chosen by `cab_ir`).
#include "processor/AmpProcessor.h"
#include "processor/ParameterReads.h"
#include "processor/StateKeys.h"

#include "cabinet/Cabinets.h"
#include "constants/FactoryIrTable.h"

#include <cmath>

namespace tonewell
{
namespace
{
using namespace statekeys;

using parameterreads::valueOr;
} // namespace

void AmpProcessor::syncCabinetState()
{
    syncCabinetFilters();
    syncCabinetChoice();
}

dsp::IrShaping AmpProcessor::cabShapingFromParameters() const
{
    return cabResponse.wantedShaping();
}

void AmpProcessor::syncCabinetFilters()
{
    const auto wanted = cabShapingFromParameters();
    const std::lock_guard<std::mutex> lock (cabIr.mutex);
    if (wanted.sameAs (cabShaping))
        return;
    cabShaping = wanted;
    if (cabIr.hasSource())
        rebuildCabIr();
}

void AmpProcessor::syncCabinetChoice()
{
    auto* choice = parameters.getRawParameterValue ("cab_ir");
    const int index = static_cast<int> (std::nearbyint (valueOr (choice, 0.0f)));
    auto state = parameters.state;

    // A new factory choice by the user drops the user response the state named.
    if (! cabChoiceRestored && index != lastCabChoice)
    {
        if (state.hasProperty (cabIrUserKey))
        {
            state.removeProperty (cabIrUserKey, nullptr);
            state.removeProperty (cabIrNameKey, nullptr);
            state.removeProperty (cabIrFromKey, nullptr);
        }
        relinkUserIrs (state);
    }
    cabChoiceRestored = false;
    lastCabChoice = index;

    const auto selection = currentCabIr();
    currentUserIr.exchange (selection.userIr);
    const bool reinstall = irReinstallRequested.exchange (false);
    const juce::String id = selection.userIr != nullptr ? "user:" + selection.userKey
                                                        : "factory:" + juce::String (selection.factoryIndex);
    if (! reinstall && id == appliedIrId)
    {
        // The response playing (or the one waiting to go in, which says so itself) is
        // already this choice's.
        const std::lock_guard<std::mutex> lock (cabIr.mutex);
        if (! cabIr.pending && cabIr.engine.ready)
            cabResponse.publish (cabShaping, index);
        return;
    }
    appliedIrId = id;

    if (const auto* bytes = selection.userIr)
    {
        installIrBytes (bytes->getData(), bytes->getSize());
        // A drawn cabinet keeps the two microphones' parts it was built with.
        auto parts = selection.userKey == getAdoptedIrKey() ? adoptedIrParts : nullptr;
        setCurrentIrName (std::make_shared<const juce::MemoryBlock> (*bytes), id, std::move (parts));
        return;
    }
    installFactoryCabinet (selection.factoryIndex, id);
}

// Without this the cabinet would stay silent from a prepare until the next timer tick:
// every transport restart or rate change would drop it for a tick or more, and an offline
// render that never runs the message loop would have no cabinet at all. On the message
// thread the whole cabinet sync runs; on a host's thread only the response already chosen
// goes back in (the tick does the rest, as the choice may need the state tree).
void AmpProcessor::reinstallCabinetAfterPrepare()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        syncCabinetState();
        commitPendingCabIr();
        return;
    }

    syncCabinetFilters();
    if (! irReinstallRequested.exchange (false))
        return;
    if (const auto* bytes = currentUserIr.load())
    {
        installIrBytes (bytes->getData(), bytes->getSize());
        return;
    }
    const int index = static_cast<int> (std::nearbyint (valueOr (parameters.getRawParameterValue ("cab_ir"), 0.0f)));
    const auto& entry = device::Cabinets::forSet (productName (product), product.bass(), index);
    if (entry.data != nullptr && entry.size > 0)
        installIrBytes (entry.data, static_cast<size_t> (entry.size));
}

// Factory responses are install data; without the file a bass cabinet falls silent and a
// guitar cabinet keeps what it plays.
void AmpProcessor::installFactoryCabinet (int index, const juce::String& id)
{
    const auto& entry = device::Cabinets::forSet (productName (product), product.bass(), index);
    if (entry.data != nullptr && entry.size > 0)
    {
        installIrBytes (entry.data, static_cast<size_t> (entry.size));
        setCurrentIrName (std::make_shared<const juce::MemoryBlock> (entry.data, static_cast<size_t> (entry.size)), id, nullptr);
        return;
    }
    if (! product.bass())
    {
        const std::lock_guard<std::mutex> lock (cabIr.mutex);
        if (! cabIr.pending && cabIr.engine.ready)
            cabResponse.publish (cabShaping, lastCabChoice);
        return;
    }
    std::vector<float> previous;
    {
        const std::lock_guard<std::mutex> lock (cabIr.mutex);
        previous.swap (cabIr.source.samples);
        cabIr.setSource ({ 0.0f }, 48000.0);
        rebuildCabIr();
    }
    setCurrentIrName (nullptr, id, nullptr);
}
} // namespace tonewell
