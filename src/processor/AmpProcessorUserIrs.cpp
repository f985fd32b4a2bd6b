// User impulse responses: what the state selects, pointing a state at an IR file, repairing
// states whose IR the registry lacks, the user's import of a file, and the record of the
// response installed last.
#include "processor/AmpProcessor.h"
#include "processor/StateKeys.h"

#include "cabinet/DecodeIr.h"
#include "cabinet/IrFileCheck.h"
#include "cabinet/IrFolders.h"
#include "cabinet/IrLibrary.h"
#include "constants/FactoryIrTable.h"
#include "processor/IrContentKey.h"
#include "processor/TreeWalk.h"

#include <cmath>

namespace tonewell
{
namespace
{
using namespace statekeys;

const char* userIrFolderName (const Product& product)
{
    return product.bass() ? "Bass IRs" : "IRs";
}

// A file's bytes when it is small enough to be a user IR and can be read; else empty.
juce::MemoryBlock readCandidate (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || file.getSize() > static_cast<juce::int64> (IrFileCheck::maxBytes))
        return {};
    if (! file.loadFileAsData (bytes))
        return {};
    return bytes;
}

bool decodes (const juce::MemoryBlock& bytes)
{
    return decodeIr (bytes.getData(), bytes.getSize()) != nullptr;
}
} // namespace

AmpProcessor::CabIrSelection AmpProcessor::currentCabIr() const
{
    CabIrSelection selection;
    if (auto* choice = parameters.getParameter ("cab_ir"))
    {
        const float plainValue = choice->convertFrom0to1 (choice->getValue());
        selection.factoryIndex = juce::jlimit (0, factoryIrCount - 1, static_cast<int> (std::nearbyint (plainValue)));
    }

    const auto state = parameters.state;
    const auto key = state.getProperty (cabIrUserKey).toString();
    if (key.isEmpty())
        return selection;
    if (const auto* bytes = irRegistryLookup (key))
    {
        selection.userIr = bytes;
        selection.userKey = key;
        selection.name = state.getProperty (cabIrNameKey).toString();
        selection.from = state.getProperty (cabIrFromKey).toString();
    }
    return selection;
}

void ProcessorFace::pointStateAtUserIr (juce::ValueTree state, const juce::File& file, const juce::File& folder,
                                       const juce::String& key)
{
    const auto rel = file.getRelativePathFrom (folder).replaceCharacter ('\\', '/');
    state.setProperty (cabIrNameKey, file.getFileNameWithoutExtension(), nullptr);
    state.setProperty (cabIrFromKey, rel, nullptr);
    state.setProperty (cabIrUserKey, key, nullptr);
}

void AmpProcessor::relinkUserIrs (juce::ValueTree tree)
{
    walkTree (tree, [this] (const juce::ValueTree& node) {
        if (! node.hasType (stateType))
            return true;
        relinkUserIr (node);
        return false;
    });
}

void AmpProcessor::relinkUserIr (juce::ValueTree tree)
{
    const auto key = tree.getProperty (cabIrUserKey).toString();
    if (key.isEmpty() ? ! product.bass() : irRegistryLookup (key) != nullptr)
        return;

    // Only looked in: restoring a state makes no folder.
    const auto folder = device::dataFolder().getChildFile (userIrFolderName (product));
    const auto files = device::IrLibrary::scan (folder);

    // The file with the very bytes the state names comes back first, on every chain.
    if (key.isNotEmpty())
    {
        for (const auto& file : files)
        {
            auto bytes = readCandidate (file);
            if (bytes.isEmpty() || irContentKey (bytes) != key || ! decodes (bytes))
                continue;
            if (storeUserIr (std::move (bytes)) == key)
                return; // the state already names it
        }
    }

    // A bass cabinet with nothing to play takes the first usable file of its folder.
    if (! product.bass())
        return;
    for (const auto& file : files)
    {
        auto bytes = readCandidate (file);
        if (bytes.isEmpty() || ! decodes (bytes))
            continue;
        const auto stored = storeUserIr (std::move (bytes));
        if (stored.isNotEmpty())
        {
            pointStateAtUserIr (tree, file, folder, stored);
            return;
        }
    }
}

// A product's default drawn cabinet is the same cabinet text a state loads.
bool AmpProcessor::applyDefaultCabinet (juce::ValueTree& state)
{
    return state.isValid() && loadCabFromState (state);
}

bool AmpProcessor::importUserIr (const juce::String& path)
{
    auto refuse = [this] (const juce::String& why) {
        irImportProblem = why;
        return false;
    };

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return refuse ("No impulse-response file was given.");
    const juce::File file (path);
    if (file.isDirectory())
        return refuse ("\"" + file.getFileName() + "\" is a folder, not an impulse-response file.");
    if (! file.existsAsFile())
        return refuse ("The file \"" + file.getFileName() + "\" does not exist.");
    if (file.getSize() > static_cast<juce::int64> (IrFileCheck::maxBytes))
        return refuse ("\"" + file.getFileName() + "\" is larger than 8 MB, too large for an impulse response.");

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return refuse ("The file \"" + file.getFileName() + "\" could not be read.");
    if (const auto problem = IrFileCheck::problemWith (bytes.getData(), bytes.getSize()); problem.isNotEmpty())
        return refuse ("\"" + file.getFileName() + "\": " + problem);

    const auto key = storeUserIr (std::move (bytes));
    if (key.isEmpty())
        return refuse ("\"" + file.getFileName() + "\" could not be kept as an impulse response.");

    const auto folder = device::userFolder (userIrFolderName (product));
    pointStateAtUserIr (parameters.state, file, folder, key);
    irImportProblem.clear();
    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
    return true;
}

juce::String AmpProcessor::getIrImportProblem() const
{
    return irImportProblem;
}

void AmpProcessor::setCurrentIrName (std::shared_ptr<const juce::MemoryBlock> bytes, const juce::String& identity,
                                     std::shared_ptr<const CabParts> parts)
{
    if (currentIrFromState && identity == getCurrentIrName())
        return;
    currentIrBytes = std::move (bytes);
    currentIrParts = std::move (parts);
    ++currentIrSerial;
    currentIrFromState = true;
    std::atomic_store (&currentIrName, std::make_shared<const juce::String> (identity));
}
} // namespace tonewell
