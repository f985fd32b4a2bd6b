/*
 * Feeds cabin art from a background thread to the GL thread through a slot that holds one layer.
 * run() pops a task, loads and crops its layers in order, and sleeps in handOver() until take()
 * has emptied the slot, so a layer's pixels are not overwritten while they are being uploaded. The
 * mutex guards the queue, slot, generations and stop flag; the picture and output buffers are
 * instead protected by that hand-over.
 */
#include "solvane/world/CabinArtLoader.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace tonewell::solvane
{
CabinArtLoader::CabinArtLoader()
    : makeThread ([] (std::function<void()> body) { return std::thread (std::move (body)); })
{
}

CabinArtLoader::~CabinArtLoader() { stop(); }

bool CabinArtLoader::start (PictureLoader loader)
{
    // A running thread keeps the picture loader it has; the new one is ignored and the call still
    // reports true.
    if (thread.joinable())
        return true;
    {
        std::lock_guard<std::mutex> lock (mutex);
        stopping = false;
        queue.clear();
        slot.reset();
    }
    // Set before the thread exists, because loadSafely() reads it without the mutex. The
    // generations are not reset, so counting goes on across a restart.
    loadPicture = std::move (loader);
    try
    {
        thread = makeThread ([this] { run(); });
    }
    catch (const std::system_error&)
    {
        loadPicture = nullptr;
        return false;
    }
    return thread.joinable();
}

void CabinArtLoader::request (int light, float scale)
{
    if (light < 0 || light >= cabinLightCount)
        return;
    {
        std::lock_guard<std::mutex> lock (mutex);
        const int generation = ++generations[(std::size_t) light];
        // At most one task per light stays queued. After request (1, 0.5) and request (1, 0.75)
        // the 0.75 task is left, at the back of the queue.
        queue.erase (std::remove_if (queue.begin(), queue.end(), [light] (const Task& t) { return t.light == light; }),
                     queue.end());
        queue.push_back ({ light, scale, generation });
    }
    wake.notify_all();
}

void CabinArtLoader::drop (int light)
{
    if (light < 0 || light >= cabinLightCount)
        return;
    std::lock_guard<std::mutex> lock (mutex);
    ++generations[(std::size_t) light];
    queue.erase (std::remove_if (queue.begin(), queue.end(), [light] (const Task& t) { return t.light == light; }),
                 queue.end());
}

void CabinArtLoader::stop()
{
    if (! thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
        slot.reset();
    }
    wake.notify_all();
    // The mutex must be free here: the loader has to lock it to see the flag, so joining under it
    // would deadlock.
    thread.join();
    std::lock_guard<std::mutex> lock (mutex);
    queue.clear();
    // Emptied a second time because the loader, caught between two checks of the flag, can still
    // fill the slot after the first reset.
    slot.reset();
    loadPicture = nullptr;
}

bool CabinArtLoader::take (bool wait, const std::function<void (const LayerResult&, int)>& use)
{
    // The lock stays held while use runs, so use must not call request, drop, stop or take: the
    // mutex is not recursive.
    std::unique_lock<std::mutex> lock (mutex);
    if (wait)
        wake.wait_for (lock, std::chrono::seconds (5), [this] { return slot.has_value() || stopping; });
    if (! slot)
        return false;
    const LayerResult& r = *slot;
    const int light = std::clamp (r.light, 0, cabinLightCount - 1);
    // The pixels stay the loader's until the slot is empty, so the upload happens here.
    use (r, generations[(std::size_t) light]);
    slot.reset();
    lock.unlock();
    wake.notify_all();
    return true;
}

bool CabinArtLoader::handOver (std::unique_lock<std::mutex>& lock, const LayerResult& result)
{
    slot = result;
    wake.notify_all();
    // The wait releases the mutex, which lets take() in. Returning on an empty slot is what allows
    // the next cropLayer to write into output again.
    wake.wait (lock, [this] { return ! slot.has_value() || stopping; });
    return ! stopping;
}

void CabinArtLoader::giveBuffersBack()
{
    output.release();
    picture.pixels.release();
    picture.width = picture.height = 0;
    ::malloc_trim (0);
    ++idles;
}

bool CabinArtLoader::loadSafely (int layer, int light)
{
    if (! loadPicture)
        return false;
    // A loader that runs out of memory fails this layer only.
    try
    {
        return loadPicture (cabinLayerName (layer), light, picture);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void CabinArtLoader::run()
{
    for (;;)
    {
        Task task {};
        {
            std::unique_lock<std::mutex> lock (mutex);
            wake.wait (lock, [this] { return stopping || ! queue.empty(); });
            if (stopping)
                break;
            task = queue.front();
            queue.pop_front();
        }

        bool stopped = false;
        for (int layer = 0; layer < cabinLayerCount; ++layer)
        {
            {
                std::lock_guard<std::mutex> lock (mutex);
                if (stopping)
                {
                    stopped = true;
                    break;
                }
                // Superseded: this leaves the layer loop alone, and the thread goes on to the idle
                // check and the next task.
                if (generations[(std::size_t) task.light] != task.generation)
                    break;
            }
            LayerResult result;
            result.light = task.light;
            result.layer = layer;
            result.generation = task.generation;
            result.scale = task.scale;
            const bool usable = loadSafely (layer, task.light)
                                && picture.width > 0 && picture.height > 0
                                && picture.pixels.size() == (std::size_t) picture.width * (std::size_t) picture.height * 4;
            // A buffer the system refuses to map makes the layer arrive as not loaded.
            if (usable && ! cropLayer (picture, layer, task.scale, output, result))
                result = LayerResult { task.light, layer, task.generation, 0, 0, task.scale };

            std::unique_lock<std::mutex> lock (mutex);
            if (! handOver (lock, result))
            {
                stopped = true;
                break;
            }
        }
        if (stopped)
            break;

        bool idle;
        {
            std::lock_guard<std::mutex> lock (mutex);
            idle = queue.empty();
        }
        // No taker can be reading output here, since the last hand-over returned with the slot
        // empty. A request arriving after the check just finds the buffers released.
        if (idle)
            giveBuffersBack();
    }
    output.release();
    picture.pixels.release();
    picture.width = picture.height = 0;
}
} // namespace tonewell::solvane
