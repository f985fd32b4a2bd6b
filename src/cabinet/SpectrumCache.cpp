/*
 * Keeps finished spectra in one process-wide queue behind a mutex. On a miss, fetch makes the
 * spectrum with the lock released, so a slow make does not hold up other threads, but two threads
 * missing the same key can both make it.
 */
#include "cabinet/SpectrumCache.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace cabir::synth
{
namespace
{
struct Entry
{
    std::string key;
    SpectrumCache::Shared spectrum;
};

std::mutex& cacheLock()
{
    static std::mutex lock;
    return lock;
}

std::deque<Entry>& entries()
{
    static std::deque<Entry> kept;
    return kept;
}

SpectrumCache::Shared find (const std::string& key)
{
    std::lock_guard<std::mutex> hold (cacheLock());
    for (const auto& entry : entries())
        if (entry.key == key)
            return entry.spectrum;
    return nullptr;
}

void keep (const std::string& key, SpectrumCache::Shared spectrum)
{
    std::lock_guard<std::mutex> hold (cacheLock());
    auto& kept = entries();
    // Another thread may have stored the key meanwhile; its entry stays, and the later caller uses
    // its own spectrum.
    for (const auto& entry : kept)
        if (entry.key == key)
            return;
    kept.push_back ({ key, std::move (spectrum) });
    // The oldest stored entry goes first, as hits do not renew one; callers still holding its
    // pointer keep the spectrum alive.
    while (kept.size() > SpectrumCache::capacity)
        kept.pop_front();
}
} // namespace

SpectrumCache::Shared SpectrumCache::fetch (const std::string& key, size_t length, const std::function<Spectrum()>& make)
{
    if (length > largest)
        return std::make_shared<const Spectrum> (make());
    if (auto found = find (key))
        return found;
    auto made = std::make_shared<const Spectrum> (make());
    keep (key, made);
    return made;
}

std::string SpectrumCache::keyOf (const char* kind, std::initializer_list<double> numbers)
{
    std::string key = kind;
    char text[40];
    for (const double number : numbers)
    {
        std::snprintf (text, sizeof (text), "|%a", number);
        key += text;
    }
    return key;
}
} // namespace cabir::synth
