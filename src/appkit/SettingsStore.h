#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

namespace vardo::appkit
{
// The per-product settings: one JSON object in "settings.json" inside the product's
// folder of the maker's Application Support folder. The standalone program and every
// plug-in instance of one product share the file, so each access looks whether the file
// changed (and reads it once per change) and each change is a read-change-write under a
// lock that also holds against other processes. Any thread may call it.
class SettingsStore
{
public:
    // The process's store for a product name, made on first use; it lives until exit.
    static SettingsStore& forName (const juce::String& productName);
    // The same for a name in Latin-1 bytes, as the product records carry theirs.
    static SettingsStore& forLatin1Name (const char* productName);
    // The same for a product record: anything with a Latin-1 `name`.
    template <typename Record>
    static auto forName (const Record& record) -> decltype (record.name, std::declval<SettingsStore&>())
    {
        return forLatin1Name (record.name);
    }

    // A store on <baseFolder>/<company>/<product>/settings.json; an empty base folder
    // means the user's Application Support folder.
    SettingsStore (juce::String company, juce::String product, juce::File baseFolder);

    // The stored value, or `fallback` when the key is absent or the file is unreadable.
    juce::var get (const juce::Identifier& key, const juce::var& fallback) const;

    // Reads the object, lets `change` alter it and writes it back through a temporary
    // file. False when the change could not be saved (lock not had within 2 s, folder or
    // file not writable); the reason is written to the log. A file that could not be read
    // is kept beside it as "settings.json.unreadable" (then ".unreadable.2", ".3", ...)
    // before a fresh one replaces it; when no copy can be kept, the file stays and the
    // change is not saved. Temporary files left by a killed writer go with the next write.
    bool modify (std::function<void (juce::var&)> change) const;
    bool set (const juce::Identifier& key, const juce::var& value) const;

    juce::File settingsFile() const;

    // The largest settings file read; a larger one counts as unreadable.
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

private:
    class Access;

    // What tells one version of the file from the next.
    struct Stamp
    {
        bool exists = false;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::uint64_t inode = 0;

        bool operator== (const Stamp& other) const noexcept
        {
            return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs && inode == other.inode;
        }
    };
    static Stamp stampOf (const juce::File& file);

    juce::var load (bool* unreadable = nullptr) const;
    bool keepUnreadableFile() const;
    void removeStaleTemporaryFiles() const;
    bool write (const juce::var& object) const;

    const juce::String company;
    const juce::String product;
    const juce::File baseFolder;
    mutable juce::InterProcessLock fileLock;

    // The object as last read, for the file version it was read from.
    mutable std::mutex cacheLock;
    mutable Stamp cachedStamp;
    mutable juce::var cachedObject;
    mutable bool cachedUnreadable = false;
    mutable bool cacheFilled = false;
};
} // namespace vardo::appkit
