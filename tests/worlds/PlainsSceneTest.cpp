// The plains world drawn with OpenGL against a context of its own (llvmpipe under
// xvfb-run): sizes of the off-screen target and the blit, failures that leave the world
// unbuilt, a rebuild that keeps the terrain, and frames that come out alike on every run.
#include "StateHash.h"

#include "shaders/ShaderLoader.h"
#include "worlds/plains/PlainsDrive.h"

#include "GlHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using tonewell::brasslark::PlainsDrive;
using tonewell::test::GlHarness;
using namespace juce::gl;

namespace
{
// A macro because GTEST_SKIP returns from the function it stands in. Inside a helper it would
// leave only the helper, and the test would go on without a context.
#define SKIP_WITHOUT_GL(harness) \
    if (! (harness).failure().empty()) GTEST_SKIP() << "no OpenGL here: " << (harness).failure()

// One context for the whole run: Xvfb resets when its last client leaves, and a context
// made while it resets finds no display.
GlHarness& bench()
{
    static GlHarness harness (800, 450);
    return harness;
}

// The harness's framebuffer name, bound.
GLuint harnessTarget (GlHarness& harness)
{
    // The query reports whatever is bound at that moment, so the harness has to be bound first.
    harness.bind();
    GLint name = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &name);
    return (GLuint) name;
}

void fillTarget (GlHarness& harness, float r, float g, float b)
{
    harness.bind();
    glClearColor (r, g, b, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT);
}

// Generating the terrain is the slow part: the tests share one world and pose it afresh.
PlainsDrive& sharedDrive()
{
    // Held by pointer and built on first use, so the terrain is not generated until a test that
    // needs the shared drive runs.
    static const auto drive = [] {
        auto d = std::make_unique<PlainsDrive> (3);
        d->placeAt (31500.0, 3000.0, 0.0);
        return d;
    }();
    return *drive;
}

// The drive at the fixed start, settled in a gear.
PlainsDrive& posed (int gear, bool turbo)
{
    // Puts back the light, place, gear and turbo an earlier test may have changed. It does not
    // build or release anything in OpenGL, so each test does that for itself.
    auto& d = sharedDrive();
    d.setLit (false);
    d.placeAt (31500.0, 3000.0, 0.0);
    d.settle (gear, turbo);
    return d;
}

uint64_t hashOf (const std::vector<uint8_t>& pixels)
{
    // Comparing hashes keeps a failure down to two numbers, where comparing the vectors would
    // print the bytes of the pictures.
    return tonewell::worlds::test::StateHash().add (pixels).value();
}

// A settled frame read back from the world's own target, with its size.
struct Frame
{
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

// Draws at scale 1, so the frame has the size asked for. Time does not advance here, so two calls
// in a row show the same pose. A failed read leaves the frame empty and the caller's size checks
// catch it.
Frame settledFrame (PlainsDrive& d, int width, int height, GLuint target)
{
    Frame f;
    d.render (width, height, target, 0, 0, 1.0f);
    EXPECT_TRUE (d.readPixels (f.pixels, f.width, f.height));
    return f;
}

// Releases the OpenGL objects when the test ends, also when an ASSERT returns early. Make it only
// after buildGl() has succeeded, and do not let it outlive the drive it refers to.
struct Drawn
{
    GlHarness& harness;
    PlainsDrive& drive;
    ~Drawn() { drive.releaseGl(); }
};
} // namespace

TEST (PlainsScene, RendersAtTheScaledSizeAndBlitsToTheWholeRectangle)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    auto& d = posed (1, false);
    ASSERT_TRUE (d.buildGl()) << d.glError();
    Drawn drawn { harness, d };
    EXPECT_TRUE (d.glError().empty());

    struct Case { int width, height; float scale; int w, h; };
    // The scaled side is never below 2: 800 * 0.001 = 0.8 becomes 2, and so does 3 * 0.5 = 1.5. An
    // odd 5 * 0.5 = 2.5 is cut to 2.
    for (const auto& c : { Case { 800, 450, 0.5f, 400, 225 }, Case { 800, 450, 0.001f, 2, 2 }, Case { 800, 450, 1.0f, 800, 450 },
                           Case { 1, 1, 0.5f, 2, 2 }, Case { 5, 3, 0.5f, 2, 2 } })
    {
        // A marker colour the world never paints (pure magenta) shows what the blit missed.
        fillTarget (harness, 1.0f, 0.0f, 1.0f);
        const GLuint target = harnessTarget (harness);
        d.render (c.width, c.height, target, 0, 0, c.scale);
        EXPECT_EQ (d.viewWidth(), c.w) << c.width << " x " << c.scale;
        EXPECT_EQ (d.viewHeight(), c.h) << c.height << " x " << c.scale;
        GLint bound = -1;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &bound);
        // render() draws to a target of its own on the way, but must leave the caller's
        // framebuffer bound.
        EXPECT_EQ ((GLuint) bound, target);

        const auto pixels = harness.readPixels();
        int marked = 0;
        for (int y = 0; y < harness.height(); ++y)
            for (int x = 0; x < harness.width(); ++x)
            {
                const uint8_t* p = &pixels[((size_t) y * (size_t) harness.width() + (size_t) x) * 4];
                const bool marker = p[0] == 255 && p[1] == 0 && p[2] == 255;
                const bool inside = x < c.width && y < c.height;
                // Counts both kinds of mistake: a marker left inside the rectangle, and a marker
                // painted over outside it. With a 5 by 3 rectangle, pixel (4, 2) must have changed
                // and pixel (5, 2) must not.
                marked += marker == inside;
            }
        EXPECT_EQ (marked, 0) << c.width << " x " << c.height << " at " << c.scale;
    }
}

TEST (PlainsScene, SettledFrameShowsSkyOverGroundAndRepeatsBitForBit)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    const GLuint target = harnessTarget (harness);

    auto& d = posed (1, false);
    ASSERT_TRUE (d.buildGl()) << d.glError();
    const Frame first = settledFrame (d, 320, 180, target);
    const Frame again = settledFrame (d, 320, 180, target);
    // Released before the ASSERTs below, since one that fails returns at once and would leave the
    // shared drive built for the next test.
    d.releaseGl();
    ASSERT_EQ (first.width, 320);
    ASSERT_EQ (first.height, 180);
    EXPECT_EQ (hashOf (first.pixels), hashOf (again.pixels));

    // A second world of its own, generated again, draws the same picture.
    PlainsDrive other (3);
    other.placeAt (31500.0, 3000.0, 0.0);
    other.settle (1, false);
    ASSERT_TRUE (other.buildGl()) << other.glError();
    const Frame separate = settledFrame (other, 320, 180, target);
    other.releaseGl();
    EXPECT_EQ (hashOf (first.pixels), hashOf (separate.pixels));

    // Rows are bottom up: the top row is sky (bluer and brighter than the ground at the
    // bottom), every pixel opaque.
    const auto at = [&] (int x, int y) { return &first.pixels[((size_t) y * 320 + (size_t) x) * 4]; };
    // Starts at the fourth byte, the alpha, and goes from pixel to pixel. ASSERT stops at the
    // first bad one, where EXPECT could report 57600 of them.
    for (size_t i = 3; i < first.pixels.size(); i += 4)
        ASSERT_EQ (first.pixels[i], 255) << "pixel " << i / 4;
    const uint8_t* sky = at (160, 179);
    const uint8_t* ground = at (160, 2);
    EXPECT_GT (sky[0] + sky[1] + sky[2], ground[0] + ground[1] + ground[2]);
    EXPECT_GT (ground[0], ground[2]); // dust and rock: red over blue
    int distinct = 0;
    for (int x = 1; x < 320; ++x)
        distinct += std::memcmp (at (x, 40), at (x - 1, 40), 3) != 0;
    EXPECT_GT (distinct, 40) << "the ground has no detail";
}

TEST (PlainsScene, TurboDustAndTheStormChangeThePicture)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    const GLuint target = harnessTarget (harness);
    auto& d = posed (3, false);
    ASSERT_TRUE (d.buildGl()) << d.glError();
    const Frame calm = settledFrame (d, 320, 180, target);
    // Only turbo changes; gear and place stay, so any difference in the picture comes from it.
    d.settle (3, true);
    const Frame storm = settledFrame (d, 320, 180, target);
    d.releaseGl();
    ASSERT_EQ (calm.pixels.size(), storm.pixels.size());
    int changed = 0;
    for (size_t i = 0; i < calm.pixels.size(); i += 4)
        changed += std::memcmp (&calm.pixels[i], &storm.pixels[i], 3) != 0;
    // A quarter of the bytes is the number of pixels, and half of those is 28800: the storm must
    // reach most of the picture, not just one corner.
    EXPECT_GT (changed, (int) calm.pixels.size() / 4 / 2);
}

TEST (PlainsScene, NothingIsDrawnOrReadBeforeABuildAndARender)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    // A drive of its own, because the shared one may already have been built by an earlier test.
    PlainsDrive d (2);
    // Odd starting values, so that a refused read can be seen to leave the vector and both sizes
    // as they were.
    std::vector<uint8_t> pixels { 7 };
    int w = 3, h = 4;
    EXPECT_FALSE (d.readPixels (pixels, w, h));

    fillTarget (harness, 0.0f, 1.0f, 0.0f);
    const auto before = harness.readPixels();
    d.render (64, 32, harnessTarget (harness), 0, 0, 1.0f);
    EXPECT_EQ (harness.readPixels(), before) << "drawn before a build";
    EXPECT_EQ (d.viewWidth(), 0);

    ASSERT_TRUE (d.buildGl()) << d.glError();
    // A build alone is not enough: until a frame is rendered there is nothing to read, and the
    // read is still refused.
    EXPECT_FALSE (d.readPixels (pixels, w, h));
    EXPECT_EQ (pixels.size(), 1u);
    EXPECT_EQ (w, 3);
    d.render (64, 32, harnessTarget (harness), 0, 0, 1.0f);
    EXPECT_TRUE (d.readPixels (pixels, w, h));
    EXPECT_EQ (pixels.size(), 64u * 32 * 4);
    EXPECT_EQ (w, 64);
    EXPECT_EQ (h, 32);

    d.releaseGl();
    // After a release the drive behaves as it did before the build, with no pixels to give and a
    // view width of 0.
    EXPECT_FALSE (d.readPixels (pixels, w, h));
    EXPECT_EQ (d.viewWidth(), 0);
    // OpenGL keeps an error until it is asked for, so this one query also covers the calls made
    // earlier in the test.
    EXPECT_EQ (glGetError(), (GLenum) GL_NO_ERROR);
}

TEST (PlainsScene, ABrokenOrMissingShaderLeavesTheWorldUnbuiltWithItsName)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    struct Case { const char* path; const char* text; const char* error; };
    for (const auto& c : { Case { "plains/rock.frag", "void main() { this is not glsl }\n", "the rock shader did not build — fragment: " },
                           Case { "plains/terrain.vert", "", "the terrain shader did not build — " },
                           Case { "plains/dust.vert", "in float aZero;\nvoid main() { gl_Position = vec4 (undefinedThing); }\n",
                                  "the dust shader did not build — vertex: " } })
    {
        PlainsDrive d (3);
        d.drawing().setSourceLoader ([&c] (const char* path) {
            // Only the one path is replaced and every other shader loads as usual, so the build
            // can fail only for the reason under test. The lambda refers to c, which outlives the
            // drive made in the same turn of the loop.
            return std::string (path) == c.path ? std::string (c.text) : tonewell::shaders::load (path, {});
        });
        EXPECT_FALSE (d.buildGl()) << c.path;
        // rfind from position 0 matches only at the start. What follows is the driver's own
        // message, which differs between drivers and is not compared.
        EXPECT_EQ (d.glError().rfind (c.error, 0), 0u) << d.glError();

        fillTarget (harness, 0.0f, 0.0f, 1.0f);
        const auto before = harness.readPixels();
        // A failed build must count as no build at all: render() leaves the target's blue
        // untouched instead of drawing with the shaders that did compile.
        d.render (64, 32, harnessTarget (harness), 0, 0, 1.0f);
        EXPECT_EQ (harness.readPixels(), before) << c.path;
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        EXPECT_FALSE (d.readPixels (pixels, w, h));
        // Releasing after a failed build has to work as well, without raising an OpenGL error.
        d.releaseGl();
        EXPECT_EQ (glGetError(), (GLenum) GL_NO_ERROR);
    }
}

TEST (PlainsScene, ReleaseThenBuildKeepsTheTerrainAndDrawsTheSamePicture)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    const GLuint target = harnessTarget (harness);
    auto& d = posed (2, false);
    // Remembers where the terrain's bytes are, not what they are. Generating again would give
    // equal bytes, so only the address can show that the buffer was kept.
    const uint8_t* detail = d.state().terrain.detail.data();

    ASSERT_TRUE (d.buildGl()) << d.glError();
    const Frame first = settledFrame (d, 200, 100, target);
    d.releaseGl();
    EXPECT_EQ (d.viewWidth(), 0);

    ASSERT_TRUE (d.buildGl()) << d.glError();
    EXPECT_EQ (d.state().terrain.detail.data(), detail) << "the terrain was made again";
    const Frame second = settledFrame (d, 200, 100, target);
    d.releaseGl();
    EXPECT_EQ (hashOf (first.pixels), hashOf (second.pixels));
}

TEST (PlainsScene, FramesAreTimedOnceQueriesComeBack)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    const GLuint target = harnessTarget (harness);
    auto& d = posed (1, false);
    ASSERT_TRUE (d.buildGl()) << d.glError();
    Drawn drawn { harness, d };
    // A negative time means that no measurement has come back yet.
    EXPECT_LT (d.frameMs(), 0.0f);
    // A timer query's result arrives some time after its frame, so several frames are drawn until
    // one is there. Eight is the limit, and glFinish makes the driver complete each frame before
    // the next.
    for (int i = 0; i < 8 && d.frameMs() < 0.0f; ++i)
    {
        d.step (0.02);
        d.render (64, 32, target, 0, 0, 1.0f);
        glFinish();
    }
    EXPECT_GT (d.frameMs(), 0.0f);

    d.setDraws (40);
    // The number of draws is held between 1 and 16: 40 comes down to 16 and 0 goes up to 1.
    EXPECT_EQ (d.drawing().draws(), 16);
    d.setDraws (0);
    EXPECT_EQ (d.drawing().draws(), 1);
}
