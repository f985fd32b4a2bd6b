// Drawing frames of the Solvane scene under llvmpipe and reading them back: sizes, the
// converging burst and its one glass, multisampled craft, the two craft uploads, repeatable
// pictures, a resize that keeps the picture and scene repeats that do not change it.
#include "GlHarness.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace tonewell;
using namespace tonewell::solvane;
using namespace juce::gl;

namespace
{
// A built scene drawing into the harness's framebuffer.
struct Drawn
{
    tonewell::test::GlHarness& harness;
    SolvaneGl gl;

    explicit Drawn (tonewell::test::GlHarness& h, bool interleaved = false, int sampleCap = 64) : harness (h)
    {
        gl.setInterleaved (interleaved);
        gl.limitSamples (sampleCap);
        built = gl.buildScene();
        harness.bind();
        GLint fbo = 0;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &fbo);
        gl.setOutputFramebuffer ((GLuint) fbo);
    }
    ~Drawn() { gl.releaseScene(); }

    void clear()
    {
        harness.bind();
        glClearColor (0, 0, 0, 1);
        glClear (GL_COLOR_BUFFER_BIT);
    }

    // The sixteen jittered sub-frames of a settled picture, the glass drawn by the last one
    // (as the scene draws a burst) or by each.
    std::vector<uint8_t> settle (const SceneFrame& f, bool glassOnEach = false)
    {
        clear();
        gl.resetFrameCounter();
        for (int i = 0; i < 16; ++i)
        {
            gl.drawFrame (harness.width(), harness.height(), f, { i, true, glassOnEach || i == 15 });
            gl.countFrame();
        }
        return harness.readPixels();
    }

    bool built = false;
};

double meanAbsoluteDifference (const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs ((int) a[i] - (int) b[i]);
    return sum / (double) a.size();
}
} // namespace

TEST (FrameDraw, TheSceneIsAPartOfTheWindowAtTheLevelsScale)
{
    tonewell::test::GlHarness harness (160, 90);
    SKIP_WITHOUT_GL (harness);
    Drawn d (harness);
    ASSERT_TRUE (d.built) << d.gl.errorText();

    struct Case
    {
        int W, H, level, sw, sh;
    };
    // The targets' sizes are asked here, not their pictures: every pass draws one pixel of
    // them (the scissor stays, since a frame that is not shown draws no glass to lift it).
    glEnable (GL_SCISSOR_TEST);
    glScissor (0, 0, 1, 1);
    for (const auto& c : { Case { 1, 1, 0, 2, 2 }, Case { 1672, 941, 0, 1672, 592 }, Case { 1672, 941, 2, 836, 296 },
                           Case { 160, 90, 3, 56, 20 } })
    {
        auto f = solvane::test::fixedFrame();
        f.level = c.level;
        d.gl.drawFrame (c.W, c.H, f, { 0, false, false });
        EXPECT_EQ (d.gl.sceneWidth(), c.sw) << c.W << " level " << c.level;
        EXPECT_EQ (d.gl.sceneHeight(), c.sh) << c.W << " level " << c.level;
    }
    glDisable (GL_SCISSOR_TEST);
    EXPECT_EQ (d.gl.errorText(), "");
}

TEST (FrameDraw, ASettledPictureShowsTheSkyAboveAndTheCloudSeaBelow)
{
    tonewell::test::GlHarness harness (96, 54);
    SKIP_WITHOUT_GL (harness);
    Drawn d (harness);
    ASSERT_TRUE (d.built) << d.gl.errorText();
    const auto pixels = d.settle (solvane::test::fixedFrame());
    // The window spans rows 54..646 of 941; outside it the output stays as cleared.
    const auto at = [&pixels] (int x, int y) { return &pixels[((std::size_t) y * 96 + (std::size_t) x) * 4]; };
    EXPECT_EQ (at (48, 1)[0], 0) << "below the window";
    const auto* top = at (48, 49);
    const auto* low = at (48, 22);
    EXPECT_GT (top[0] + top[1] + top[2], 60);
    EXPECT_GT (low[0] + low[1] + low[2], 60);
    EXPECT_GT (top[0], top[2]) << "a warm sky";
}

TEST (FrameDraw, ABurstOfSixteenIsThePlainMeanOfItsJitteredFrames)
{
    tonewell::test::GlHarness harness (64, 36);
    SKIP_WITHOUT_GL (harness);
    Drawn d (harness);
    ASSERT_TRUE (d.built) << d.gl.errorText();
    const auto f = solvane::test::fixedFrame();
    const auto burst = d.settle (f);

    std::vector<double> sum (burst.size(), 0.0);
    d.gl.resetFrameCounter();
    for (int i = 0; i < 16; ++i)
    {
        d.clear();
        d.gl.forgetHistory();
        d.gl.drawFrame (64, 36, f, {});
        d.gl.countFrame();
        const auto one = harness.readPixels();
        for (std::size_t k = 0; k < one.size(); ++k)
            sum[k] += one[k];
    }
    double worst = 0;
    for (std::size_t k = 0; k < sum.size(); ++k)
        worst = std::max (worst, std::abs (sum[k] / 16.0 - burst[k]));
    // Each history write adds at most half an 8-bit step of dither and one of rounding.
    EXPECT_LE (worst, 3.0);
}

TEST (FrameDraw, CraftAreMultisampledOnlyWhenMoreThanOneSampleIsOffered)
{
    tonewell::test::GlHarness harness (64, 36);
    SKIP_WITHOUT_GL (harness);
    for (int cap : { 1, 4 })
    {
        Drawn d (harness, false, cap);
        ASSERT_TRUE (d.built) << d.gl.errorText();
        auto& gl = d.gl;
        auto f = solvane::test::fixedFrame();
        EXPECT_FALSE (gl.hasCraftTarget());
        solvane::test::addTriangleCraft (gl, f);
        gl.drawFrame (64, 36, f, {});
        ASSERT_TRUE (gl.hasCraftTarget());
        const bool many = gl.sampleLimit() > 1;
        EXPECT_EQ (gl.craftSamples() > 1, many) << cap;
        EXPECT_EQ (gl.hasMultisampleTarget(), many) << cap;
        if (cap == 1)
        {
            EXPECT_EQ (gl.craftSamples(), 1);
        }
    }
}

TEST (FrameDraw, InterleavedAndSplitCraftUploadsGiveOneFrame)
{
    tonewell::test::GlHarness harness (96, 54);
    SKIP_WITHOUT_GL (harness);
    std::vector<uint8_t> frames[2];
    std::vector<uint8_t> withoutCraft;
    for (int mode = 0; mode < 2; ++mode)
    {
        Drawn d (harness, mode == 1);
        ASSERT_TRUE (d.built) << d.gl.errorText();
        auto f = solvane::test::fixedFrame();
        if (mode == 0)
            withoutCraft = d.settle (f);
        solvane::test::addTriangleCraft (d.gl, f);
        frames[mode] = d.settle (f);
    }
    EXPECT_EQ (frames[0], frames[1]);
    EXPECT_GT (meanAbsoluteDifference (frames[0], withoutCraft), 0.05) << "the craft shows";
}

TEST (FrameDraw, ASettledPictureIsTheSameOnEveryRun)
{
    tonewell::test::GlHarness harness (96, 54);
    SKIP_WITHOUT_GL (harness);
    std::vector<uint8_t> runs[2];
    for (auto& run : runs)
    {
        Drawn d (harness);
        ASSERT_TRUE (d.built) << d.gl.errorText();
        auto f = solvane::test::fixedFrame (1.0);
        f.flashA[0] = 0.5f;
        f.flashA[1] = -0.5f;
        f.flashA[2] = 3.0f;
        f.flashA[3] = 1.0f;
        run = d.settle (f);
    }
    EXPECT_EQ (runs[0], runs[1]);
}

// The glass reads only the resolved history, so a burst that leaves it out of all but its
// last sub-frame shows the same picture, here in a storm (rain on the pane) with a bolt lit.
TEST (FrameDraw, ABurstsLastGlassAloneMakesThePicture)
{
    tonewell::test::GlHarness harness (96, 54);
    SKIP_WITHOUT_GL (harness);
    std::vector<uint8_t> runs[2];
    for (const bool glassOnEach : { true, false })
    {
        Drawn d (harness);
        ASSERT_TRUE (d.built) << d.gl.errorText();
        auto f = solvane::test::fixedFrame (1.0);
        f.clock = 3.7;
        // A bolt 4 km ahead of the ship, its channel falling through the view.
        const float x = (float) f.shipX + 0.4f, y = (float) f.climb, z = (float) f.shipZ + 4.0f;
        f.boltCentre[0][0] = x;
        f.boltCentre[0][1] = y;
        f.boltCentre[0][2] = z;
        f.boltCentre[0][3] = 1.0f;
        f.boltRadius[0] = 2.0f;
        for (int v = 0; v < 8; ++v)
        {
            f.boltA[v * 4 + 0] = x + 0.05f * (float) (v % 2);
            f.boltA[v * 4 + 1] = y + 1.5f - 0.4f * (float) v;
            f.boltA[v * 4 + 2] = z;
            f.boltA[v * 4 + 3] = 1.0f;
        }
        runs[glassOnEach ? 0 : 1] = d.settle (f, glassOnEach);
    }
    EXPECT_EQ (runs[0], runs[1]);
    const auto lit = std::count_if (runs[1].begin(), runs[1].end(), [] (uint8_t v) { return v > 40; });
    EXPECT_GT (lit, (long) runs[1].size() / 4) << "the window is drawn";
}

TEST (FrameDraw, AResizeCarriesTheHistoryOverSoThePictureStays)
{
    tonewell::test::GlHarness harness (96, 54);
    SKIP_WITHOUT_GL (harness);
    Drawn d (harness);
    ASSERT_TRUE (d.built) << d.gl.errorText();
    const auto f = solvane::test::fixedFrame();
    const auto settled = d.settle (f);
    const int fullWidth = d.gl.sceneWidth();

    // The governor drops to level 2: new, smaller targets, the old history resampled into them.
    auto smaller = f;
    smaller.level = 2;
    d.clear();
    d.gl.resetFrameCounter();
    d.gl.drawFrame (96, 54, smaller, {});
    d.gl.countFrame();
    ASSERT_LT (d.gl.sceneWidth(), fullWidth);
    const auto carried = harness.readPixels();

    // The same frame at the same size and jitter without a history: a single sample.
    d.clear();
    d.gl.forgetHistory();
    d.gl.resetFrameCounter();
    d.gl.drawFrame (96, 54, smaller, {});
    d.gl.countFrame();
    const auto fresh = harness.readPixels();

    EXPECT_TRUE (carried != fresh) << "the history was dropped at the resize";
    EXPECT_LT (meanAbsoluteDifference (carried, settled), meanAbsoluteDifference (fresh, settled));
}

TEST (FrameDraw, NineSceneRepeatsLeaveThePictureAsOne)
{
    tonewell::test::GlHarness harness (96, 54);
    SKIP_WITHOUT_GL (harness);
    std::vector<uint8_t> pictures[2];
    for (int i = 0; i < 2; ++i)
    {
        Drawn d (harness);
        ASSERT_TRUE (d.built) << d.gl.errorText();
        d.gl.setSceneRepeats (i == 0 ? 1 : 9);
        auto f = solvane::test::fixedFrame();
        solvane::test::addTriangleCraft (d.gl, f);
        pictures[i] = d.settle (f);
        EXPECT_EQ (d.gl.errorText(), "");
    }
    EXPECT_TRUE (pictures[0] == pictures[1]) << "a GPU load multiplier must not change the picture";
}
