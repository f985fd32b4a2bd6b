/*
 * Keeps four caches, one for each tuner preference, that map a product name to an int cell. A
 * reader passes its cache a lambda that loads and validates the stored value, and the cache runs
 * it only while the cell does not exist. Later writes through the returned reference are not
 * validated again.
 */
#include "TunerPreferences.h"

#include "Tuning.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace tonewell::tuner
{
namespace
{
// Product name -> heap cell that keeps its address for the life of the program.
class PreferenceCache
{
public:
    int& cell (const std::string& productName, const std::function<int()>& load)
    {
        // The lock is held while load() runs, so two first calls cannot both create the cell.
        // load() must not come back to the same cache, as the mutex is not recursive. If load()
        // throws, the slot stays null and the next call tries again. Reads and writes of the
        // returned int are outside the lock.
        const std::lock_guard<std::mutex> lock (mutex);
        auto& slot = cells[productName];
        if (slot == nullptr)
            slot = std::make_unique<int> (load());
        return *slot;
    }

private:
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<int>> cells;
};

// Caches live until the program ends (never destroyed, so late readers stay safe).
PreferenceCache& displayCache()
{
    static auto* cache = new PreferenceCache();
    return *cache;
}

PreferenceCache& tuningCache()
{
    static auto* cache = new PreferenceCache();
    return *cache;
}

PreferenceCache& referenceCache()
{
    static auto* cache = new PreferenceCache();
    return *cache;
}

PreferenceCache& floorCache()
{
    static auto* cache = new PreferenceCache();
    return *cache;
}

// Start at the default, move only to a strictly closer candidate (ties stay low).
template <size_t n>
int snapTo (int stored, int fallback, const int (&candidates)[n]) noexcept
{
    // Distances are taken in long long so that extreme stored values cannot overflow. For a
    // reference of 434, 432 beats the default 440 (2 against 6) and 436 only ties, so 432 stays.
    int choice = fallback;
    for (int candidate : candidates)
        if (std::llabs ((long long) candidate - stored) < std::llabs ((long long) choice - stored))
            choice = candidate;
    return choice;
}
} // namespace

int validDisplay (int stored) noexcept
{
    return stored == 0 || stored == 1 ? stored : 0;
}

int snapReference (int stored) noexcept
{
    static constexpr int candidates[] = { 432, 436, 437, 438, 439, 440, 441, 442, 443, 444, 445 };
    return snapTo (stored, defaultReferenceHz, candidates);
}

int snapFloor (int stored) noexcept
{
    static constexpr int candidates[] = { -80, -70, -60, -50 };
    // Starts from the lowest candidate, not from defaultFloorDb, to keep ties low: -65 is 5 away
    // from both -70 and -60 and gives -70.
    return snapTo (stored, -80, candidates);
}

int& readDisplay (const std::string& productName, const std::function<int()>& stored)
{
    return displayCache().cell (productName, [&] { return validDisplay (stored()); });
}

int& readTuning (const std::string& productName, bool bassGroup,
                 const std::function<std::string()>& storedId)
{
    // bassGroup matters only on the first call for a name; later calls return the existing row
    // whatever group they pass.
    return tuningCache().cell (productName,
                               [&] { return tuningRowForId (storedId(), bassGroup); });
}

int& readReference (const std::string& productName, const std::function<int()>& stored)
{
    return referenceCache().cell (productName, [&] { return snapReference (stored()); });
}

int& readFloor (const std::string& productName, const std::function<int()>& stored)
{
    return floorCache().cell (productName, [&] { return snapFloor (stored()); });
}
} // namespace tonewell::tuner
