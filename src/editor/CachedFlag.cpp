/*
 * Looks a flag up by product name under a lock and loads it on first request.
 */
#include "editor/CachedFlag.h"

#include "appkit/SettingsStore.h"
#include "constants/SettingsKeys.h"
#include "processor/Product.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tonewell::prefs
{
bool* cachedFlag (const Product& product)
{
    static std::mutex mutex;
    // Each flag has its own allocation, so adding another product doesn't move addresses already
    // handed out.
    static std::map<std::string, std::unique_ptr<bool>> flags;
    const std::lock_guard<std::mutex> guard (mutex);
    auto& flag = flags[std::string (product.name)];
    if (flag == nullptr)
        flag = std::make_unique<bool> (static_cast<bool> (vardo::appkit::SettingsStore::forName (product).get (keys::show_spectra, true)));
    return flag.get();
}
} // namespace tonewell::prefs
