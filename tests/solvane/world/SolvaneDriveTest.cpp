// The world object's answers to the windscreen host, with and without a scene.
#include "solvane/world/SolvaneDrive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

using namespace tonewell::solvane;

namespace
{
// Records what the world forwards to its scene.
struct FakeScene final : SolvaneScene
{
    // Kept outside the scene because the drive owns the scene through a unique_ptr. A test
    // declares its Log before the drive, so the reference stays valid for as long as the scene
    // lives.
    struct Log
    {
        int builds = 0, releases = 0, renders = 0, settledRenders = 0, samples = 0;
        bool live = true;
        SolvaneView* view = nullptr;
        bool hadBytes = false;
    };
    explicit FakeScene (Log& l) : log (l) {}
    // Counts the call and reports success in one expression, as the count is at least 1 after the
    // increment.
    bool build() override { return ++log.builds > 0; }
    std::string error() const override { return {}; }
    void release() override { ++log.releases; }
    void render (int, int, unsigned, int, int, float, bool settled) override
    {
        ++log.renders;
        log.settledRenders += settled ? 1 : 0;
    }
    // Differs from lastGpuMilliseconds on purpose of comparison: 4.5 must turn up in frameMs and
    // 5.0 in the governor, so a mix-up of the two would show.
    float gpuMilliseconds() const override { return 4.5f; }
    float lastGpuMilliseconds() const override { return 5.0f; }
    bool readPixels (std::vector<std::uint8_t>&, int&, int&) override { return false; }
    int width() const override { return 320; }
    int height() const override { return 180; }
    void setSamples (int n) override { log.samples = n; }
    bool isReady() const override { return true; }
    void setLiveFrame (bool live) override { log.live = live; }
    Log& log;
};

// A craft art folder in memory.
SolvaneView::Options artOf (std::map<std::string, std::string> files)
{
    SolvaneView::Options art;
    // Each reader captures its own copy of the map, so the options stay usable after artOf
    // returns. An unknown name gives an empty result, the same as an empty file.
    art.bytes = [files] (const std::string& name) {
        const auto f = files.find (name);
        return f == files.end() ? std::vector<std::uint8_t> {} : std::vector<std::uint8_t> (f->second.begin(), f->second.end());
    };
    art.text = [files] (const std::string& name) {
        const auto f = files.find (name);
        return f == files.end() ? std::string {} : f->second;
    };
    return art;
}

// The length is given because a string made from the bare literal would stop at the first zero.
// Seven letters and nine zeros make 16 bytes: an eight-byte mark and two 32-bit counts of 0, a
// valid mesh with nothing in it.
const std::string emptyMesh ("CBMESH1\0\0\0\0\0\0\0\0\0", 16);

// A null value removes the variable, which lets a test tell an unset switch from one set to an
// empty string.
void setOrClear (const char* name, const char* value)
{
    if (value != nullptr)
        setenv (name, value, 1);
    else
        unsetenv (name);
}
} // namespace

TEST (SolvaneDrive, AnswersTheHostsQuestions)
{
    const auto world = makeSolvaneDrive ({});
    EXPECT_STREQ (world->name(), "Solvane");
    EXPECT_EQ (world->gearCount(), 2);
    EXPECT_FLOAT_EQ (world->speedFor (1, true), 0.034f);
    EXPECT_FLOAT_EQ (world->pace(), 0.034f);
    EXPECT_DOUBLE_EQ (world->paceTau(), 1.5);
    EXPECT_EQ (world->report (10.0), "");
    EXPECT_FALSE (world->cue());
}

TEST (SolvaneDrive, GearsChooseStormOrCalmAndSettleAtOnce)
{
    SolvaneDrive world ({}, {});
    struct Case { int gear, storm; };
    // Gear 1 is the storm and gear 2 the calm. Gears outside are clamped to these two, so 0 acts
    // as 1 and 5 as 2.
    for (const auto& c : { Case { 1, 1 }, Case { 2, 0 }, Case { 0, 1 }, Case { 5, 0 } })
    {
        world.setGear (c.gear);
        EXPECT_EQ (world.shared().storm, c.storm) << c.gear;
        EXPECT_EQ (world.state().stormTarget, c.storm) << c.gear;
        // setGear has only moved the target; settle brings the eased values to it without any
        // step. For the storm that is an ease of 1 and a climb of 3, for the calm 0 and 0.
        world.settle (c.gear, false);
        EXPECT_EQ (world.state().stormEase, c.storm);
        EXPECT_EQ (world.state().climb, 3.0 * c.storm);
        EXPECT_EQ (world.shared().stormShare.load(), (float) c.storm);
        EXPECT_TRUE (world.shared().settled);
    }
    // Settling does not lift a hold, so the pace stays 0 although gear 2 was asked for.
    world.setHold (true);
    world.settle (2, false);
    EXPECT_EQ (world.pace(), 0.0f);
}

TEST (SolvaneDrive, SamplesAreKeptWithinOneToNine)
{
    FakeScene::Log log;
    SolvaneDrive world ({}, [&log] (SolvaneView&, SolvaneShared&, SolvaneView::Options&&) {
        return std::make_unique<FakeScene> (log);
    });
    EXPECT_EQ (world.samples(), 1);
    // The scene must receive the clamped number too, not the one asked for: 12 reaches both as 9,
    // and -3 as 1.
    for (const auto& [asked, kept] : { std::pair { 0, 1 }, { 1, 1 }, { 5, 5 }, { 9, 9 }, { 12, 9 }, { -3, 1 } })
    {
        world.setDraws (asked);
        EXPECT_EQ (world.samples(), kept) << asked;
        EXPECT_EQ (log.samples, kept) << asked;
    }
}

TEST (SolvaneDrive, WithoutASceneTheGlOperationsFailPlainlyAndDrawNothing)
{
    const auto world = makeSolvaneDrive ({});
    // Recognisable values, so the checks below can show that a failed read leaves all three
    // arguments untouched.
    std::vector<std::uint8_t> pixels { 1, 2, 3 };
    int w = 7, h = 9;
    EXPECT_FALSE (world->readPixels (pixels, w, h));
    EXPECT_EQ (pixels.size(), 3u);
    EXPECT_EQ (w, 7);
    EXPECT_EQ (h, 9);
    // Called before any build and without a scene, so a release with nothing to free has to return
    // normally.
    world->releaseGl();
    EXPECT_FALSE (world->buildGl());
    EXPECT_EQ (world->glError(), "the Solvane scene is not drawn by this build");
    world->render (800, 450, 0, 0, 0, 1.0f);
    EXPECT_EQ (world->viewWidth(), 0);
    // A negative time means there is no measurement, which keeps it apart from a very fast frame.
    EXPECT_LT (world->frameMs(), 0.0f);
}

TEST (SolvaneDrive, ForwardsToItsSceneAndConvergesOnlyTheFrameAfterASettle)
{
    FakeScene::Log log;
    // The maker runs inside the drive's constructor, so the log is already filled in on the next
    // line. The view it receives has to be the drive's own state, not a copy.
    SolvaneDrive world ({}, [&log] (SolvaneView& view, SolvaneShared&, SolvaneView::Options&& art) {
        log.view = &view;
        log.hadBytes = static_cast<bool> (art.bytes);
        return std::make_unique<FakeScene> (log);
    });
    EXPECT_EQ (log.view, &world.state());
    EXPECT_TRUE (world.buildGl());
    // Of the three renders below only the first follows the settle directly. It uses the mark up,
    // so the second, and the third after a step, are ordinary frames and the count stays 1.
    world.settle (1, false);
    world.render (100, 50, 0, 0, 0, 1.0f);
    world.render (100, 50, 0, 0, 0, 1.0f);
    world.step (0.02);
    world.render (100, 50, 0, 0, 0, 1.0f);
    EXPECT_EQ (log.renders, 3);
    EXPECT_EQ (log.settledRenders, 1);
    world.setLive (false);
    EXPECT_FALSE (log.live);
    // cue follows the scene's isReady, which FakeScene answers with true, even though the frame
    // has just been set not live.
    EXPECT_TRUE (world.cue());
    EXPECT_EQ (world.viewWidth(), 320);
    EXPECT_FLOAT_EQ (world.frameMs(), 4.5f);
    EXPECT_EQ (world.state().governor.lastGpu, 5.0); // the governor hears the scene's GPU time
    world.releaseGl();
    EXPECT_EQ (log.releases, 1);
}

TEST (SolvaneDrive, CraftDescriptionsLoadOnlyBesideAMeshThatParses)
{
    const std::string hard = "hard sphere 0 0 0 9\n";
    SolvaneDrive world (artOf ({ { "caravan3d/caravan.mesh", emptyMesh }, { "caravan3d/caravan.txt", hard },
                                 { "jellyfish3d/jellyfish.mesh", "CBMESH2" + emptyMesh.substr (7) },
                                 { "jellyfish3d/jellyfish.txt", hard },
                                 { "greenhouse3d/greenhouse.txt", hard } }),
                        {});
    const auto& slots = world.state().traffic.slots;
    EXPECT_TRUE (slots[1].loaded);
    // A hard sphere at the origin with radius 9 reaches 0 + 9 = 9 from the craft's centre.
    EXPECT_DOUBLE_EQ (slots[1].reach, 9.0);
    EXPECT_FALSE (slots[4].loaded); // a damaged mesh
    EXPECT_FALSE (slots[3].loaded); // no mesh at all
    EXPECT_FALSE (slots[0].loaded);

    auto onlyText = artOf ({ { "caravan3d/caravan.mesh", emptyMesh }, { "caravan3d/caravan.txt", hard } });
    onlyText.bytes = nullptr; // both readers are needed
    SolvaneDrive without (std::move (onlyText), {});
    EXPECT_FALSE (without.state().traffic.slots[1].loaded);
}

TEST (SolvaneDrive, SceneSwitchesTakeOnlyTheirExactWords)
{
    struct Case { const char* sea; const char* interleaved; bool fine, oneBuffer; };
    // Another case, a trailing space, another word, an empty string and an unset variable all
    // leave a switch off; only "fine" and "1" turn one on.
    for (const auto& c : { Case { "fine", "1", true, true }, Case { "Fine", "1 ", false, false }, Case { "fine ", "yes", false, false },
                           Case { nullptr, nullptr, false, false }, Case { "", "0", false, false } })
    {
        setOrClear ("SOLVANE_SEALOD", c.sea);
        setOrClear ("SOLVANE_CRAFT_INTERLEAVED", c.interleaved);
        // Made after the variables are set, because the state is checked right after construction
        // and must already hold the switches.
        SolvaneDrive world ({}, {});
        EXPECT_EQ (world.state().seaLodFine, c.fine) << (c.sea ? c.sea : "(unset)");
        EXPECT_EQ (world.state().craftInterleaved, c.oneBuffer) << (c.interleaved ? c.interleaved : "(unset)");
    }
    // Cleared so that tests run later in this process do not inherit the last case.
    unsetenv ("SOLVANE_SEALOD");
    unsetenv ("SOLVANE_CRAFT_INTERLEAVED");
}

TEST (SolvaneDrive, LevelsThatAreNotNumbersAreNotHeard)
{
    SolvaneDrive world ({}, {});
    world.setLit (true);
    // Once a NaN is in a running level, all further arithmetic on it stays NaN. It has to be
    // dropped on entry, so that the peak below is the 0.3 of the next call, taken as a magnitude.
    world.hear (std::nanf (""), 1.0f);
    world.hear (-0.3f, 1.0f);
    EXPECT_FLOAT_EQ (world.state().inputPeak, 0.3f);
    world.step (0.02);
    // Two levels were given but only the real one counts, so one step yields a single flash.
    EXPECT_EQ (world.state().flashCount, 1);
    EXPECT_FALSE (std::isnan (world.state().hitEnvelope));
}
