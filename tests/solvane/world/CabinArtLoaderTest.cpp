// The cabin art loader thread: layers arrive one at a time in table order, a newer request
// supersedes an older one at the next layer, failures arrive as layers not loaded, a thread
// that cannot start leaves nothing running, and an idle loader gives its memory back.
#include "solvane/world/CabinArtLoader.h"

#include "CabinArtTestPictures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

using namespace tonewell::solvane;

namespace
{
// Runs a CabinArtLoader on its own thread with made-up pictures: start hands it a picture
// function, request names a light and a scale, take receives one finished layer at a time, and
// stop ends the thread. The tests copy each result into a Taken and judge it afterwards. A result
// whose generation equals the current one is fresh; otherwise a later request or drop has made it
// stale.
struct Taken
{
    int light, layer, generation, current, width;
    bool loaded;
};

// Passes true so that take waits for a layer still being made. It ends early when take returns
// false, so the result can be shorter than n and callers check its size.
std::vector<Taken> takeAll (CabinArtLoader& loader, int n)
{
    std::vector<Taken> taken;
    for (int i = 0; i < n; ++i)
        if (! loader.take (true, [&taken] (const LayerResult& r, int current)
                           { taken.push_back ({ r.light, r.layer, r.generation, current, r.width, r.loaded }); }))
            break;
    return taken;
}

// The returned function runs on the loader's thread while the test reads the counter, hence the
// atomic. A null counter turns counting off.
PictureLoader squares (std::atomic<int>* calls = nullptr)
{
    return [calls] (const std::string&, int, CabinPicture& out)
    {
        if (calls != nullptr)
            ++*calls;
        // The opaque part covers columns 8 to 55, 48 of the 64. The widths expected below, 24 at
        // scale 1 and 48 at scale 2, follow from those 48, not from the whole picture.
        test::paintPicture (out, 64, 36, 8, 4, 55, 31);
        return true;
    };
}
} // namespace

TEST (CabinArtLoader, HandsOverTheThirteenLayersOfARequestInOrder)
{
    CabinArtLoader loader;
    std::vector<std::string> names;
    ASSERT_TRUE (loader.start ([&names] (const std::string& name, int light, CabinPicture& out)
    {
        names.push_back (name + "/" + std::to_string (light));
        test::paintPicture (out, 64, 36, 8, 4, 55, 31);
        return true;
    }));
    loader.request (2, 1.0f);
    const auto taken = takeAll (loader, cabinLayerCount);
    ASSERT_EQ ((int) taken.size(), cabinLayerCount);
    for (int i = 0; i < cabinLayerCount; ++i)
    {
        EXPECT_EQ (taken[(std::size_t) i].layer, i);
        EXPECT_EQ (taken[(std::size_t) i].light, 2);
        EXPECT_EQ (taken[(std::size_t) i].generation, taken[(std::size_t) i].current);
        EXPECT_TRUE (taken[(std::size_t) i].loaded);
    }
    EXPECT_EQ (taken[0].width, 24) << "48 source pixels at a quarter";
    // False asks without waiting; a waiting take would have no fourteenth layer to receive.
    EXPECT_FALSE (loader.take (false, [] (const LayerResult&, int) {}));
    // The thread must have ended before names is read, because the picture function appends to
    // that plain vector from the loader's thread.
    loader.stop();
    ASSERT_EQ (names.size(), 13u);
    EXPECT_EQ (names[0], "dashboard/2");
    EXPECT_EQ (names[3], "needle_compass/2");
    EXPECT_EQ (names[12], "drum_sharp/2");
}

TEST (CabinArtLoader, ANewerRequestForTheLightSupersedesTheOldTask)
{
    CabinArtLoader loader;
    std::atomic<int> calls { 0 };
    ASSERT_TRUE (loader.start (squares (&calls)));
    loader.request (1, 1.0f);
    // Two layers are taken first so that the old task is partway through when the new request
    // arrives.
    auto first = takeAll (loader, 2);
    ASSERT_EQ (first.size(), 2u);
    loader.request (1, 2.0f);

    // At most the one layer already in the slot is stale; then the new task runs whole.
    std::vector<Taken> rest;
    int stale = 0, fresh = 0;
    // The limit on stale layers ends the loop if the loader keeps serving the old task, and the
    // checks below then fail.
    while (fresh < cabinLayerCount && stale < 3)
    {
        auto one = takeAll (loader, 1);
        ASSERT_EQ (one.size(), 1u);
        (one[0].generation == one[0].current ? fresh : stale) += 1;
        rest.push_back (one[0]);
    }
    EXPECT_LE (stale, 1);
    EXPECT_EQ (fresh, cabinLayerCount);
    EXPECT_EQ (rest.back().layer, cabinLayerCount - 1);
    EXPECT_EQ (rest.back().width, 48) << "the new task's scale";
    // Two layers taken, one more of the old task and thirteen new ones make 16 loads at most;
    // finishing the old task as well would take 26.
    EXPECT_LE (calls.load(), 2 + 1 + cabinLayerCount);
}

TEST (CabinArtLoader, ADropMakesTheWaitingLayerStaleAndTheLoaderMovesOn)
{
    CabinArtLoader loader;
    ASSERT_TRUE (loader.start (squares()));
    loader.request (2, 1.0f);
    // Let the first layer reach the slot, then drop the light and ask for another.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    loader.drop (2);
    loader.request (0, 1.0f);
    // One take more than a full set leaves room for the stale layer of light 2 ahead of the
    // thirteen of light 0.
    const auto taken = takeAll (loader, cabinLayerCount + 1);
    int ofLight0 = 0;
    for (const auto& t : taken)
    {
        if (t.light == 2)
            EXPECT_NE (t.generation, t.current);
        else
            ++ofLight0;
    }
    EXPECT_EQ (ofLight0, cabinLayerCount);
}

TEST (CabinArtLoader, FailedPicturesArriveAsLayersNotLoaded)
{
    CabinArtLoader loader;
    ASSERT_TRUE (loader.start ([] (const std::string& name, int, CabinPicture& out) -> bool
    {
        if (name == "wheel")
            return false;
        // The exception is thrown on the loader's thread. If the loader let it escape the thread
        // function, the whole process would end.
        if (name == "front")
            throw std::bad_alloc();
        if (name == "glass")
        {
            test::paintPicture (out, 8, 8, 0, 0, 7, 7);
            // 9 x 8 pixels need 288 bytes, but the buffer holds 256.
            out.width = 9; // inconsistent with its bytes
            return true;
        }
        test::paintPicture (out, 8, 8, 0, 0, 7, 7);
        return true;
    }));
    loader.request (0, 2.0f);
    const auto taken = takeAll (loader, cabinLayerCount);
    ASSERT_EQ ((int) taken.size(), cabinLayerCount);
    for (const auto& t : taken)
        EXPECT_EQ (t.loaded, t.layer != 1 && t.layer != 2 && t.layer != 10) << t.layer;
}

TEST (CabinArtLoader, AThreadThatCannotStartLeavesNothingRunning)
{
    CabinArtLoader loader;
    // Throws the error that std::thread itself reports when the system has no thread to give.
    loader.setThreadStarter ([] (std::function<void()>) -> std::thread
    { throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again)); });
    EXPECT_FALSE (loader.start (squares()));
    EXPECT_FALSE (loader.started());
    loader.request (0, 1.0f);
    EXPECT_FALSE (loader.take (false, [] (const LayerResult&, int) {}));
    loader.stop();
}

TEST (CabinArtLoader, AnIdleLoaderGivesItsBuffersBackAndStopsFromAnyWait)
{
    CabinArtLoader loader;
    ASSERT_TRUE (loader.start (squares()));
    loader.request (0, 1.0f);
    EXPECT_EQ ((int) takeAll (loader, cabinLayerCount).size(), cabinLayerCount);
    // The idle count moves on the loader's thread some time after the last take, so this polls for
    // up to about a second.
    for (int i = 0; i < 200 && loader.idleCount() == 0; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    EXPECT_EQ (loader.idleCount(), 1);

    // A stop while a layer waits in the slot ends the thread at once.
    loader.request (1, 1.0f);
    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    const auto before = std::chrono::steady_clock::now();
    loader.stop();
    EXPECT_LT (std::chrono::steady_clock::now() - before, std::chrono::seconds (2));
    EXPECT_FALSE (loader.started());

    // And it starts again afterwards.
    ASSERT_TRUE (loader.start (squares()));
    loader.request (1, 1.0f);
    EXPECT_EQ ((int) takeAll (loader, cabinLayerCount).size(), cabinLayerCount);
}
