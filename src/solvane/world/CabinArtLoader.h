#pragma once

#include "solvane/world/LayerCrop.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace tonewell::solvane
{
// The cabin art loader: one thread per world that loads a light set's thirteen layers, crops
// and resamples each, and hands them to the GL thread one at a time through a slot. The GL
// thread requests, drops and takes; the two meet only under one mutex and one condition
// variable. A request bumps its light's generation, so a superseded task stops at its next
// layer and stale results are told apart by the taker.
class CabinArtLoader
{
public:
    // Makes the loader thread; throws std::system_error (as std::thread does) when it cannot.
    using ThreadStarter = std::function<std::thread (std::function<void()> body)>;

    CabinArtLoader();
    ~CabinArtLoader();

    // GL thread. Starts the thread with this picture loader; false when the thread could not
    // be made (nothing is left running). A started loader must be stopped before it starts again.
    bool start (PictureLoader loader);
    bool started() const { return thread.joinable(); }

    // GL thread. Replaces the light's queued task with one at this scale under a new
    // generation, and wakes the loader.
    void request (int light, float scale);

    // GL thread. Bumps the light's generation and removes its queued task; no wake-up.
    void drop (int light);

    // GL thread. Sets the stop flag, empties the slot, wakes and joins the thread. Safe when
    // not started.
    void stop();

    // GL thread. When the slot is full (after waiting up to 5 s for it when wait is set),
    // calls use with the result and the light's current generation while the mutex is held,
    // then empties the slot and wakes the loader. False when there was nothing to take.
    bool take (bool wait, const std::function<void (const LayerResult&, int generation)>& use);

    // Tests: how the thread is made, and how often the loader went idle and gave its
    // buffers back.
    void setThreadStarter (ThreadStarter starter) { makeThread = std::move (starter); }
    int idleCount() const { return idles.load(); }

private:
    struct Task
    {
        int light;
        float scale;
        int generation;
    };

    void run();
    bool handOver (std::unique_lock<std::mutex>& lock, const LayerResult& result);
    void giveBuffersBack();
    bool loadSafely (int layer, int light);

    PictureLoader loadPicture;
    ThreadStarter makeThread;
    std::thread thread;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> queue;
    std::array<int, cabinLightCount> generations {};
    bool stopping = false;
    std::optional<LayerResult> slot;

    // Touched only by the loader thread, or by the taker through the slot's pixels.
    CabinPicture picture;
    MappedBytes output;
    std::atomic<int> idles { 0 };
};
} // namespace tonewell::solvane
