#include "appkit/SettingsStore.h"

#include "appkit/AppSupport.h"
#include "appkit/CheckedJson.h"
#include "appkit/UnreadableCopy.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>

namespace vardo::appkit
{
namespace
{
constexpr juce::int64 lockWaitMs = 2000;

// Every settings file access of the process goes through this one mutex first; the
// file lock then keeps other processes out.
juce::CriticalSection& settingsMutex()
{
    static juce::CriticalSection mutex;
    return mutex;
}

juce::File applicationSupport()
{
    return juce::File (juce::String (appSupportDir().string()));
}

juce::File fileIn (const juce::File& base, const juce::String& company, const juce::String& product)
{
    const auto root = base == juce::File() ? applicationSupport() : base;
    return root.getChildFile (company).getChildFile (product).getChildFile ("settings.json");
}

juce::String lockNameFor (const juce::File& file)
{
    const auto hash = static_cast<juce::uint64> (file.getFullPathName().toLowerCase().hashCode64());
    return "vardo.settings." + juce::String::toHexString (static_cast<juce::int64> (hash));
}

juce::String latin1 (const char* bytes)
{
    juce::String text;
    for (const char* p = bytes; p != nullptr && *p != 0; ++p)
        text += juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (*p)));
    return text;
}
} // namespace

// The process mutex and the file lock, taken with one deadline of 2 s.
class SettingsStore::Access
{
public:
    explicit Access (juce::InterProcessLock& lock) : fileLock (lock)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + lockWaitMs;
        while (! settingsMutex().tryEnter())
        {
            if (juce::Time::getMillisecondCounterHiRes() >= deadline)
                return;
            juce::Thread::sleep (1);
        }

        const auto left = static_cast<int> (deadline - juce::Time::getMillisecondCounterHiRes());
        if (fileLock.enter (juce::jmax (1, left)))
            held = true;
        else
            settingsMutex().exit();
    }

    ~Access()
    {
        if (held)
        {
            fileLock.exit();
            settingsMutex().exit();
        }
    }

    bool isHeld() const noexcept { return held; }

private:
    juce::InterProcessLock& fileLock;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (Access)
};

SettingsStore::SettingsStore (juce::String companyName, juce::String productName, juce::File base)
    : company (std::move (companyName)),
      product (std::move (productName)),
      baseFolder (std::move (base)),
      fileLock (lockNameFor (fileIn (baseFolder, company, product)))
{
}

SettingsStore& SettingsStore::forName (const juce::String& productName)
{
    static std::mutex registryMutex;
    static std::map<std::string, std::unique_ptr<SettingsStore>> registry;

    const std::lock_guard<std::mutex> guard (registryMutex);
    auto& slot = registry[productName.toStdString()];
    if (slot == nullptr)
        slot = std::make_unique<SettingsStore> ("Quarrybell", productName, applicationSupport());
    return *slot;
}

SettingsStore& SettingsStore::forLatin1Name (const char* productName)
{
    return forName (latin1 (productName));
}

juce::File SettingsStore::settingsFile() const
{
    return fileIn (baseFolder, company, product);
}

SettingsStore::Stamp SettingsStore::stampOf (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    Stamp stamp;
    stamp.exists = true;
    stamp.size = static_cast<std::int64_t> (info.st_size);
    stamp.inode = static_cast<std::uint64_t> (info.st_ino);
   #if defined(__APPLE__)
    stamp.modifiedNs = static_cast<std::int64_t> (info.st_mtimespec.tv_sec) * 1000000000 + info.st_mtimespec.tv_nsec;
   #else
    stamp.modifiedNs = static_cast<std::int64_t> (info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
   #endif
    return stamp;
}

juce::var SettingsStore::load (bool* unreadable) const
{
    // Read once per change of the file: every write replaces it (a new inode), and a
    // change in place moves its time or size.
    const auto file = settingsFile();
    const auto stamp = stampOf (file);
    {
        const std::lock_guard<std::mutex> guard (cacheLock);
        if (cacheFilled && stamp == cachedStamp)
        {
            if (unreadable != nullptr)
                *unreadable = cachedUnreadable;
            return cachedObject;
        }
    }

    juce::var object;
    bool broken = false;
    if (file.existsAsFile())
    {
        // JUCE counts an array as an object too; only a real object holds settings.
        auto read = CheckedJson::fromFile (file, maxFileBytes);
        if (read.value.getDynamicObject() != nullptr)
            object = read.value;
        else
        {
            broken = file.getSize() > 0;
            if (broken && read.problem.isNotEmpty())
                juce::Logger::writeToLog ("Settings file " + file.getFullPathName() + " could not be read: " + read.problem);
        }
    }
    // A missing or broken file reads as empty; the next change keeps a copy of a broken
    // one and writes a clean one.
    if (object.getDynamicObject() == nullptr)
        object = juce::var (new juce::DynamicObject());

    {
        const std::lock_guard<std::mutex> guard (cacheLock);
        cachedStamp = stamp;
        cachedObject = object;
        cachedUnreadable = broken;
        cacheFilled = true;
    }
    if (unreadable != nullptr)
        *unreadable = broken;
    return object;
}

bool SettingsStore::keepUnreadableFile() const
{
    const auto file = settingsFile();
    const auto kept = keepUnreadableCopy (file);
    if (kept != juce::File())
        juce::Logger::writeToLog ("Settings file " + file.getFullPathName() + " could not be read; it was kept as "
                                  + kept.getFileName() + " and a new one started");
    else
        juce::Logger::writeToLog ("Settings not saved: " + file.getFullPathName()
                                  + " could not be read, and no copy of it could be kept, so it was left as it is");
    return kept != juce::File();
}

void SettingsStore::removeStaleTemporaryFiles() const
{
    // Only writers make these files, and every writer holds the lock this one holds now:
    // any that exist were left by a writer that was killed.
    const auto file = settingsFile();
    const auto pattern = file.getFileNameWithoutExtension() + "_temp*" + file.getFileExtension();
    for (const auto& stale : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, pattern))
        stale.deleteFile();
}

juce::var SettingsStore::get (const juce::Identifier& key, const juce::var& fallback) const
{
    // Reads even when the lock was not had in time: the temporary-file write keeps the
    // file whole for a reader that did not wait.
    Access access (fileLock);
    const auto object = load();
    if (auto* dynamic = object.getDynamicObject(); dynamic != nullptr && dynamic->hasProperty (key))
        return dynamic->getProperty (key);
    return fallback;
}

bool SettingsStore::write (const juce::var& object) const
{
    const auto file = settingsFile();
    if (! file.getParentDirectory().createDirectory())
    {
        juce::Logger::writeToLog ("Settings not saved: could not create the folder " + file.getParentDirectory().getFullPathName());
        return false;
    }

    removeStaleTemporaryFiles();
    juce::TemporaryFile temp (file);
    bool written = false;
    {
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (out.openedOk())
        {
            out.setNewLineString ("\n");
            juce::JSON::writeToStream (out, object);
            out.flush();
            written = out.getStatus().wasOk();
        }
    }
    if (written)
        written = temp.overwriteTargetFileWithTemporary();
    temp.deleteTemporaryFile();

    if (! written)
        juce::Logger::writeToLog ("Settings not saved: could not write " + file.getFullPathName());
    return written;
}

bool SettingsStore::modify (std::function<void (juce::var&)> change) const
{
    Access access (fileLock);
    if (! access.isHeld())
    {
        juce::Logger::writeToLog ("Settings not saved: " + settingsFile().getFullPathName()
                                  + " stayed locked by another program for 2 seconds");
        return false;
    }

    bool unreadable = false;
    // The cached object is shared with readers: the change works on a copy.
    auto object = load (&unreadable).clone();
    if (unreadable && ! keepUnreadableFile())
        return false;
    change (object);
    return write (object);
}

bool SettingsStore::set (const juce::Identifier& key, const juce::var& value) const
{
    return modify ([&key, &value] (juce::var& object) {
        if (auto* dynamic = object.getDynamicObject())
            dynamic->setProperty (key, value);
    });
}
} // namespace vardo::appkit
