#include "cabinet/Cabinets.h"

#include "cabinet/IrFolders.h"
#include "constants/FactoryIrTable.h"

#include <map>
#include <mutex>

namespace tonewell::device
{
namespace
{
constexpr int fallbackRow = 29;

Cabinets::Cabinet readRow (const juce::File& root, const juce::StringArray& entries, const FactoryIr& row)
{
    Cabinets::Cabinet cabinet;
    cabinet.group = row.group;
    const auto rel = juce::String ("IRs/") + row.group + "/" + row.file;
    // Entries name files byte for byte; letter case counts.
    if (! entries.contains (rel, false))
        return cabinet;

    auto bytes = std::make_shared<juce::MemoryBlock>();
    const auto file = root.getChildFile ("IRs").getChildFile (row.group).getChildFile (row.file);
    if (! file.existsAsFile() || ! file.loadFileAsData (*bytes) || bytes->getSize() == 0)
        return cabinet;

    cabinet.fileName = row.file;
    cabinet.data = bytes->getData();
    cabinet.size = static_cast<int> (bytes->getSize());
    cabinet.owner = std::move (bytes);
    return cabinet;
}
} // namespace

const std::vector<Cabinets::Cabinet>& Cabinets::loadSet (const juce::String& setName)
{
    static std::mutex lock;
    static std::map<std::string, std::vector<Cabinet>> sets;
    const std::lock_guard<std::mutex> guard (lock);

    const auto name = setName.toStdString();
    if (const auto found = sets.find (name); found != sets.end())
        return found->second;

    const auto root = irRoots();
    const auto entries = readSetFile (root, setName);
    std::vector<Cabinet> cabinets;
    cabinets.reserve (factoryIrTable.size());
    for (const auto& row : factoryIrTable)
        cabinets.push_back (readRow (root, entries, row));
    return sets.emplace (name, std::move (cabinets)).first->second;
}

const Cabinets::Entry& Cabinets::forSet (const juce::String& setName, bool bass, int index)
{
    static const Entry none;
    static std::mutex lock;
    static std::map<std::string, std::vector<Entry>> entries;

    const std::vector<Entry>* set = nullptr;
    {
        const std::lock_guard<std::mutex> guard (lock);
        auto& slot = entries[setName.toStdString()];
        if (slot.empty())
            for (const auto& cabinet : loadSet (setName))
                slot.push_back ({ cabinet.data, cabinet.size, cabinet.group });
        set = &slot;
    }
    if (bass)
        return none;
    const auto& entry = (*set)[static_cast<size_t> (juce::jlimit (0, factoryIrCount - 1, index))];
    return entry.data != nullptr ? entry : (*set)[fallbackRow];
}
} // namespace tonewell::device
