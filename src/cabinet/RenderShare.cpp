/*
 * Lets several render memories share finished cabinets, so that one key is built by one caller at
 * a time. obtain() looks in the recent list, waits while another caller builds the same key, and
 * otherwise claims it and reads the disk or builds with the lock released. finish() then gives up
 * the claim, keeps a usable result and wakes the waiters.
 */
#include "cabinet/RenderShare.h"

#include "appkit/AppSupport.h"

namespace cabir::synth
{
RenderShare::RenderShare (std::unique_ptr<DiskRenders> diskToUse, size_t count) : disk (std::move (diskToUse)), heldCount (count)
{
}

RenderShare& RenderShare::inUserCache()
{
    static RenderShare share (std::make_unique<DiskRenders> (vardo::appkit::makerCacheDir() / "cabinets"));
    return share;
}

std::optional<BuiltIr> RenderShare::obtain (const std::string& key, const std::atomic<bool>& stop,
                                            const std::function<std::optional<BuiltIr>()>& build)
{
    {
        std::unique_lock<std::mutex> hold (lock);
        // Each wake-up starts the checks again: the response may now be held, this caller may have
        // been stopped, or the other build may have given nothing, in which case this caller takes
        // over the key.
        for (;;)
        {
            if (auto found = held (key))
                return found;
            if (stop.load())
                return std::nullopt;
            if (building.count (key) == 0)
                break;
            changed.wait (hold);
        }
        building.insert (key);
    }

    std::optional<BuiltIr> result;
    bool builtHere = false;
    try
    {
        result = readOrBuild (key, build, builtHere);
    }
    catch (...)
    {
        // Without this the key would stay claimed and its waiters would never get their turn.
        finish (key, std::nullopt);
        throw;
    }
    finish (key, result);
    // Written once the waiters have the response, so none waits for the disk.
    if (builtHere && disk != nullptr)
        disk->write (key, *result);
    return result;
}

std::optional<BuiltIr> RenderShare::readOrBuild (const std::string& key, const std::function<std::optional<BuiltIr>()>& build,
                                                 bool& builtHere)
{
    if (disk != nullptr)
        if (auto kept = disk->read (key))
            return kept;
    auto built = build();
    // An empty result is handed back but not counted, kept or written to disk.
    if (! built.has_value() || built->wav == nullptr || built->wav->empty())
        return built;
    builtHere = true;
    // The build ran without the lock, so the shared counter needs it here.
    const std::lock_guard<std::mutex> hold (lock);
    ++builds;
    return built;
}

void RenderShare::finish (const std::string& key, const std::optional<BuiltIr>& result)
{
    {
        const std::lock_guard<std::mutex> hold (lock);
        building.erase (key);
        if (result.has_value() && result->wav != nullptr && ! result->wav->empty())
            keep (key, *result);
    }
    changed.notify_all();
}

std::optional<BuiltIr> RenderShare::held (const std::string& key)
{
    for (auto it = recent.begin(); it != recent.end(); ++it)
    {
        if (it->first != key)
            continue;
        // Moves the hit to the front, which makes the back of the list the least recently used.
        recent.splice (recent.begin(), recent, it);
        return recent.front().second;
    }
    return std::nullopt;
}

void RenderShare::keep (const std::string& key, const BuiltIr& built)
{
    // Removing an older entry first keeps each key in the list once.
    recent.remove_if ([&key] (const auto& entry) { return entry.first == key; });
    recent.emplace_front (key, built);
    while (recent.size() > heldCount)
        recent.pop_back();
}

void RenderShare::wake() noexcept
{
    try
    {
        // Taken once, so a waiter between its look at the flag and its wait cannot miss this.
        const std::lock_guard<std::mutex> hold (lock);
    }
    catch (...)
    {
    }
    // Everyone is woken because the waiters share one condition and may wait for different keys or
    // watch different flags.
    changed.notify_all();
}

size_t RenderShare::buildCount()
{
    const std::lock_guard<std::mutex> hold (lock);
    return builds;
}
} // namespace cabir::synth
