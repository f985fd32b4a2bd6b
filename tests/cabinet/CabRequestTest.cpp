#include "cabinet/CabRequest.h"

#include <gtest/gtest.h>

using namespace cabir;
using namespace cabir::synth;

namespace
{
State quickState (double x = 0.0)
{
    State s;
    s.box = "1x10-open";
    s.micA.model = "sm57";
    s.micA.x = x;
    return s;
}

BuiltIr withImage()
{
    return { std::make_shared<const std::vector<uint8_t>> (44, uint8_t (0)), nullptr };
}

SynthResult result (int generation, bool live)
{
    return { generation, live, quickState(), withImage() };
}
} // namespace

TEST (CabRequests, ASupersededJobDoesNotBuild)
{
    RenderMemory memory;
    std::atomic<int> newest { 2 };
    EXPECT_FALSE (runSynthRequest ({ 1, quickState(), true }, newest, memory).has_value());
    EXPECT_EQ (memory.renderCount(), 0u);

    const auto built = runSynthRequest ({ 2, quickState(), true }, newest, memory);
    ASSERT_TRUE (built.has_value());
    EXPECT_EQ (built->generation, 2);
    EXPECT_TRUE (built->live);
    EXPECT_TRUE (hasImage (built->ir));
    EXPECT_EQ (memory.renderCount(), 1u);

    // A request overtaken while it waited for the memory skips once its turn comes.
    EXPECT_FALSE (memory.buildIfWanted (quickState (0.5), true, [] { return false; }).has_value());
    EXPECT_EQ (memory.renderCount(), 1u);

    memory.release();
    EXPECT_EQ (memory.renderCount(), 0u);
}

TEST (CabRequests, HandBackKeepsOnlyTheNewestRequest)
{
    // Two picks: the first result arrives after the second request was made.
    EXPECT_EQ (synthHandBack (result (1, false), 2, 0), SynthHandBack::drop);
    EXPECT_EQ (synthHandBack (result (2, false), 2, 0), SynthHandBack::adopt);

    // A pick, then a live preview before the pick's result: the pick is dropped, the preview installed.
    EXPECT_EQ (synthHandBack (result (1, false), 2, 0), SynthHandBack::drop);
    EXPECT_EQ (synthHandBack (result (2, true), 2, 0), SynthHandBack::installLive);

    // A preview is installed even while a newer request runs, but never over a newer install.
    EXPECT_EQ (synthHandBack (result (5, true), 7, 4), SynthHandBack::installLive);
    EXPECT_EQ (synthHandBack (result (5, true), 7, 5), SynthHandBack::drop);
    EXPECT_EQ (synthHandBack (result (5, true), 7, 6), SynthHandBack::drop);

    auto empty = result (3, false);
    empty.ir = {};
    EXPECT_EQ (synthHandBack (empty, 3, 0), SynthHandBack::drop);
    EXPECT_EQ (liveIrName (12), "live:12");
}

TEST (CabRequests, ARestoredCabinetIsBuiltOncePerText)
{
    IrCache cache;
    RenderMemory memory;
    const DrawnRequest request { quickState(), "cabir = 1\nbox = \"1x10-open\"\n" };
    const auto first = runDrawnRequest (request, cache, memory);
    ASSERT_TRUE (first.has_value());
    EXPECT_TRUE (hasImage (*first));
    EXPECT_EQ (memory.renderCount(), 1u);

    // A second processor finds it cached and renders nothing.
    RenderMemory other;
    const auto second = runDrawnRequest (request, cache, other);
    ASSERT_TRUE (second.has_value());
    EXPECT_EQ (second->wav, first->wav);
    EXPECT_EQ (other.renderCount(), 0u);
    EXPECT_EQ (cache.find ("another text").wav, nullptr);
}

TEST (CabRequests, RestoredCabinetAdoption)
{
    const auto image = withImage();
    const std::string name = "cabir = 1\nbox = \"1x10-open\"\n";
    EXPECT_TRUE (shouldAdoptDrawn (image, "", false, name, name));
    EXPECT_FALSE (shouldAdoptDrawn (image, "", false, name + " ", name)) << "the state names another cabinet by now";
    EXPECT_FALSE (shouldAdoptDrawn (image, "abc-3", true, name, name)) << "the state already plays a stored response";
    EXPECT_TRUE (shouldAdoptDrawn (image, "abc-3", false, name, name)) << "a key the registry lacks plays nothing; bring the cabinet back";
    EXPECT_FALSE (shouldAdoptDrawn (BuiltIr {}, "", false, name, name));
}
