#include "solvane/world/NoiseImages.h"

#include "appkit/KeepLoaded.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace tonewell::solvane
{
namespace
{
struct Record
{
    NoiseFunctions noise;
    std::mutex mutex;
    std::condition_variable done;
    bool started = false, made = false;
    std::shared_ptr<const NoiseImages::Images> images;
};

bool sameNoise (const NoiseFunctions& a, const NoiseFunctions& b)
{
    return a.fractal2 == b.fractal2 && a.gradient3 == b.gradient3 && a.cell3 == b.cell3;
}

void make (Record& record)
{
    auto images = std::make_shared<NoiseImages::Images>();
    images->slab = noiseSlab (record.noise);
    images->volume = noiseVolume (record.noise);
    {
        std::lock_guard<std::mutex> lock (record.mutex);
        record.images = std::move (images);
        record.made = true;
    }
    record.done.notify_all();
}

// The record of these noises, made on first use. Records are never removed.
std::shared_ptr<Record> recordOf (const NoiseFunctions& noise)
{
    static std::mutex mutex;
    static std::vector<std::shared_ptr<Record>> records;
    std::lock_guard<std::mutex> lock (mutex);
    for (const auto& r : records)
        if (sameNoise (r->noise, noise))
            return r;
    auto r = std::make_shared<Record>();
    r->noise = noise;
    records.push_back (r);
    return r;
}
} // namespace

void NoiseImages::begin (const NoiseFunctions& noise)
{
    auto record = recordOf (noise);
    {
        std::lock_guard<std::mutex> lock (record->mutex);
        if (record->started)
            return;
        record->started = true;
    }
    try
    {
        // The thread owns a share of its record, so the process may end while it runs; and
        // the plug-in's library stays loaded, so a host that unloads it meanwhile does not
        // take the thread's code away.
        vardo::appkit::keepThisLibraryLoaded();
        std::thread ([record] { make (*record); }).detach();
    }
    catch (const std::system_error&)
    {
        std::lock_guard<std::mutex> lock (record->mutex);
        record->started = false;
    }
}

bool NoiseImages::ready (const NoiseFunctions& noise)
{
    auto record = recordOf (noise);
    std::lock_guard<std::mutex> lock (record->mutex);
    return record->made;
}

std::shared_ptr<const NoiseImages::Images> NoiseImages::get (const NoiseFunctions& noise)
{
    auto record = recordOf (noise);
    {
        std::unique_lock<std::mutex> lock (record->mutex);
        if (! record->started)
            record->started = true;
        else
        {
            record->done.wait (lock, [&record] { return record->made; });
            return record->images;
        }
    }
    make (*record);
    std::lock_guard<std::mutex> lock (record->mutex);
    return record->images;
}
} // namespace tonewell::solvane
