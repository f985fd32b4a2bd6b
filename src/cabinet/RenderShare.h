#pragma once

#include "cabinet/DiskRenders.h"
#include "cabinet/IrBuilder.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace cabir::synth
{
// Final builds shared by the render memories of one process, by the build's content key:
// a response built once is handed to every later asker, and askers of a response being
// built wait for that build instead of building it again. When a disk store is given,
// responses also outlive the process there. The last `heldCount` responses stay in memory.
//
// Threads: any; the lock guards the held responses and the keys being built and is never
// held while a response is built, read or written.
class RenderShare
{
public:
    explicit RenderShare (std::unique_ptr<DiskRenders> disk = nullptr, size_t heldCount = 16);

    // The process's share, kept on disk in the maker's folder of the user's cache.
    static RenderShare& inUserCache();

    // What `build` gives for the key, built at most once however many ask together: held,
    // read from disk, or built by this caller (who keeps it). Gives nothing when `stop` is
    // set before it is had, or when this caller's build gives nothing; an asker waiting on
    // a build that gives nothing takes the build over.
    std::optional<BuiltIr> obtain (const std::string& key, const std::atomic<bool>& stop,
                                   const std::function<std::optional<BuiltIr>()>& build);

    // Wakes the waiting askers to look at their stop flags again (after setting one).
    void wake() noexcept;

    // Responses built by the askers themselves so far, not held or read (for tests).
    size_t buildCount();

private:
    std::optional<BuiltIr> held (const std::string& key); // the lock held
    void keep (const std::string& key, const BuiltIr& built); // the lock held
    std::optional<BuiltIr> readOrBuild (const std::string& key, const std::function<std::optional<BuiltIr>()>& build,
                                        bool& builtHere);
    void finish (const std::string& key, const std::optional<BuiltIr>& result);

    const std::unique_ptr<DiskRenders> disk;
    const size_t heldCount;
    std::mutex lock;
    std::condition_variable changed;
    std::list<std::pair<std::string, BuiltIr>> recent; // newest first
    std::set<std::string> building;
    size_t builds = 0;
};
} // namespace cabir::synth
