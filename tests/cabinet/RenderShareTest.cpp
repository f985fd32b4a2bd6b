/*
 * Checks that RenderMemory objects attached to one RenderShare get a finished response from a
 * single build, bit for bit equal to an independent render. The earlier tests go through
 * RenderMemory and count work twice over: renderCount for single microphones, buildCount for whole
 * responses. The later ones call obtain directly with a key, a stop flag and a build callback, so
 * waiting, dropping and failing can be staged without rendering a cabinet. Results written by a
 * thread are read only after its join.
 */
#include "cabinet/RenderMemory.h"
#include "cabinet/RenderShare.h"
#include "cabinet/WavImage.h"

#include "TempNames.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace cabir;
using namespace cabir::synth;

namespace
{
// With the second microphone on, the response carries separate parts for both, and rendering it
// from nothing counts 2.
State guitarPair()
{
    State s;
    s.box = "1x12-open";
    s.micA.model = "sm57";
    s.micA.x = 0.0;
    s.micA.distance = 0.03;
    s.micB.on = true;
    s.micB.model = "ribbon";
    s.micB.x = 0.0;
    s.micB.distance = 0.03;
    s.blend = 0.5;
    return s;
}

// The reference: a new renderer on each call, with neither memory nor share involved, so nothing
// can be reused.
BuiltIr freshBuild (const State& state)
{
    PairRenderer renderer;
    return buildIr (renderer, state, false);
}

// Compares contents, not pointers, since a response read from disk or built apart is a different
// object. A failed ASSERT leaves only this helper; the calling test runs on.
void expectSameResponse (const BuiltIr& got, const BuiltIr& expected)
{
    ASSERT_NE (got.wav, nullptr);
    EXPECT_EQ (*got.wav, *expected.wav);
    // Both must have parts or both lack them; this has to hold before the parts are dereferenced
    // below.
    ASSERT_EQ (got.parts == nullptr, expected.parts == nullptr);
    if (expected.parts != nullptr)
    {
        EXPECT_EQ (got.parts->a, expected.parts->a);
        EXPECT_EQ (got.parts->b, expected.parts->b);
    }
}

// A cheap stand-alone response without parts: 0.5 gives the samples 0.5, 0, -0.5.
BuiltIr imageOf (float level)
{
    return { std::make_shared<const std::vector<uint8_t>> (encodeWav24 ({ level, 0.0f, -level })), nullptr };
}

struct TempFolder
{
    TempFolder() : folder (tonewell::test::uniqueTempFile ("render-share")) {}
    ~TempFolder() { folder.deleteRecursively(); }
    std::filesystem::path path() const { return folder.getFullPathName().toStdString(); }
    juce::File folder;
};
} // namespace

// What a later instance or a later run is handed is what it would have rendered itself.
TEST (RenderShare, AHeldOrKeptCabinetIsTheFreshRenderBitForBit)
{
    const auto state = guitarPair();
    const auto expected = freshBuild (state);
    ASSERT_NE (expected.parts, nullptr);
    // Declared before the shares, so it is destroyed after them and the folder outlasts both disk
    // stores.
    const TempFolder temp;

    RenderShare share (std::make_unique<DiskRenders> (temp.path()));
    RenderMemory first (&share);
    expectSameResponse (first.build (state, false), expected);
    EXPECT_EQ (first.renderCount(), 2u) << "both microphones rendered by the first asker";
    EXPECT_EQ (share.buildCount(), 1u);

    RenderMemory second (&share);
    expectSameResponse (second.build (state, false), expected);
    EXPECT_EQ (second.renderCount(), 0u) << "held in the process";

    // A new process: nothing held, the entry on disk.
    RenderShare later (std::make_unique<DiskRenders> (temp.path()));
    RenderMemory third (&later);
    expectSameResponse (third.build (state, false), expected);
    EXPECT_EQ (third.renderCount(), 0u) << "read from disk";
    // An entry read from disk does not count as a build.
    EXPECT_EQ (later.buildCount(), 0u);
}

// The flag true asks for a preview, which bypasses the share: the same state costs each memory its
// own two microphone renders.
TEST (RenderShare, PreviewsAreRenderedByTheirOwnMemory)
{
    const auto state = guitarPair();
    RenderShare share;
    RenderMemory first (&share), second (&share);
    first.build (state, true);
    second.build (state, true);
    EXPECT_EQ (first.renderCount(), 2u);
    EXPECT_EQ (second.renderCount(), 2u);
    EXPECT_EQ (share.buildCount(), 0u);
}

// Two instances asking for one cabinet at the same time render it once between them,
// whichever comes first, and get the same response.
TEST (RenderShare, TwoMemoriesAskingTogetherRenderOnce)
{
    const auto state = guitarPair();
    const auto expected = freshBuild (state);
    RenderShare share;
    RenderMemory a (&share), b (&share);
    BuiltIr gotA, gotB;
    std::thread first ([&] { gotA = a.build (state, false); });
    std::thread second ([&] { gotB = b.build (state, false); });
    first.join();
    second.join();
    expectSameResponse (gotA, expected);
    expectSameResponse (gotB, expected);
    // Either thread may be the builder, so only the sum is certain: 2 + 0 or 0 + 2.
    EXPECT_EQ (a.renderCount() + b.renderCount(), 2u) << "one pair rendered, not two";
    EXPECT_EQ (share.buildCount(), 1u);
}

// An asker waiting for another's build is not left without its cabinet when the builder's
// processor goes and gives its build up: it builds the cabinet itself.
TEST (RenderShare, AWaiterTakesOverABuildGivenUp)
{
    const auto state = guitarPair();
    const auto expected = freshBuild (state);
    RenderShare share;
    RenderMemory leaving (&share), staying (&share);
    std::optional<BuiltIr> gotLeaving;
    BuiltIr gotStaying;
    // The callback keeps saying the build is wanted, so only abandon() can end it early.
    std::thread first ([&] { gotLeaving = leaving.buildIfWanted (state, false, [] { return true; }); });
    std::thread second ([&] { gotStaying = staying.build (state, false); });
    leaving.abandon();
    first.join();
    second.join();
    expectSameResponse (gotStaying, expected);
    // abandon() may land before, during or after the build, so an empty result is as valid here as
    // a complete one.
    if (gotLeaving.has_value())
        expectSameResponse (*gotLeaving, expected);
}

// A waiter whose own processor goes stops waiting at once; the build it waited for goes on.
TEST (RenderShare, AWaiterGivenUpStopsWaiting)
{
    RenderShare share;
    std::promise<void> started, released;
    auto release = released.get_future().share();
    const std::atomic<bool> builderStop { false };
    std::atomic<bool> waiterStop { false };
    std::optional<BuiltIr> built;
    std::thread builder ([&] {
        built = share.obtain ("key", builderStop, [&]() -> std::optional<BuiltIr> {
            started.set_value();
            release.wait();
            return imageOf (0.5f);
        });
    });
    // The builder must be inside its callback before the waiter asks; otherwise the waiter could
    // find the key free and build it.
    started.get_future().wait();

    std::optional<BuiltIr> waited;
    std::thread waiter ([&] {
        waited = share.obtain ("key", waiterStop, []() -> std::optional<BuiltIr> {
            ADD_FAILURE() << "the waiter built";
            return std::nullopt;
        });
    });
    // The flag is set before the wake, so a waiter roused by it finds the flag true. The other way
    // round it could look too early and go back to sleep.
    waiterStop = true;
    share.wake();
    // The builder is still blocked on the release here, so this join returns only if the waiter
    // gave up by itself.
    waiter.join();
    EXPECT_FALSE (waited.has_value());

    released.set_value();
    builder.join();
    ASSERT_TRUE (built.has_value());
    const std::atomic<bool> later { false };
    // This callback yields nothing, so a value can only be the held response; the equal pointers
    // show it is the same object, not a copy.
    const auto held = share.obtain ("key", later, []() -> std::optional<BuiltIr> { return std::nullopt; });
    ASSERT_TRUE (held.has_value());
    EXPECT_EQ (held->wav, built->wav);
}

TEST (RenderShare, HoldsItsLastResponsesOnly)
{
    // No disk store and room for two responses, so a dropped key has to be built again.
    RenderShare share (nullptr, 2);
    const std::atomic<bool> stop { false };
    int builds = 0;
    auto build = [&builds]() -> std::optional<BuiltIr> {
        ++builds;
        return imageOf (0.25f);
    };
    for (const char* key : { "one", "two", "three" })
        share.obtain (key, stop, build);
    EXPECT_EQ (builds, 3);
    share.obtain ("three", stop, build);
    share.obtain ("two", stop, build);
    EXPECT_EQ (builds, 3) << "the last two are held";
    share.obtain ("one", stop, build);
    EXPECT_EQ (builds, 4) << "the first went when the third came";
}

// A build that throws leaves the key free for the next asker.
TEST (RenderShare, AFailedBuildLeavesTheKeyToTheNext)
{
    RenderShare share;
    const std::atomic<bool> stop { false };
    EXPECT_THROW (share.obtain ("key", stop, []() -> std::optional<BuiltIr> { throw std::bad_alloc(); }), std::bad_alloc);
    // After the throw the key must not stay marked as being built, or this call would wait for
    // ever. A build that returns nothing is not held either, so the next call builds again.
    EXPECT_FALSE (share.obtain ("key", stop, []() -> std::optional<BuiltIr> { return std::nullopt; }).has_value());
    EXPECT_TRUE (share.obtain ("key", stop, [] { return std::optional<BuiltIr> (imageOf (0.5f)); }).has_value());
}
