// The ice world drawn with OpenGL against a context of its own (llvmpipe under xvfb-run):
// a picture with sky above the ice, the off-screen target's size and the blit, the snow
// pass and its flake count, failures that leave nothing allocated, release and rebuild,
// settled frames that come out alike on every run, and the shaders' terrain height and
// slope against the processor's.
#include "StateHash.h"

#include "gl/GlProgram.h"
#include "shaders/ShaderLoader.h"
#include "worlds/ice/IceDrive.h"

#include "GlHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

using tonewell::test::GlHarness;
using tonewell::tinfinch::IceDrive;
using namespace juce::gl;

namespace
{
// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would run on without a context.
#define SKIP_WITHOUT_GL(harness) \
    if (! (harness).failure().empty()) GTEST_SKIP() << "no OpenGL here: " << (harness).failure()

// One context for the whole run: Xvfb resets when its last client leaves, and a context
// made while it resets finds no display.
GlHarness& bench()
{
    // Made at the first call, so the context comes into being only when a test asks for it. Tests
    // that read the harness's pixels share this one 480 x 270 target.
    static GlHarness harness (480, 270);
    return harness;
}

// Asks OpenGL which framebuffer the harness has just bound, because the drive needs that name to
// blit to. The call also leaves the target bound.
GLuint harnessTarget (GlHarness& harness)
{
    harness.bind();
    GLint name = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &name);
    return (GLuint) name;
}

// Paints the target one known colour, so that pixels a later render leaves alone can be told from
// those it writes.
void fillTarget (GlHarness& harness, float r, float g, float b)
{
    harness.bind();
    glClearColor (r, g, b, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT);
}

// Generating the terrain is the slow part: the tests share one world and pose it afresh.
IceDrive& sharedDrive()
{
    // The lambda runs once, at the first call. What a test changes in this drive stays for the
    // next one, so tests put back what posed does not reset, such as the number of draws.
    static const auto drive = [] {
        auto d = std::make_unique<IceDrive> (3);
        d->placeAt (31500.0, 3000.0, 0.0);
        return d;
    }();
    return *drive;
}

// The drive at the fixed start, clock 0, settled in a gear.
IceDrive& posed (int gear, bool turbo)
{
    // Returns the shared drive itself, not a copy. Frames can be compared by hash only because
    // light, clock, place and gear are all set to known values here; the caller still has to build
    // and release the OpenGL side.
    auto& d = sharedDrive();
    d.setLit (false);
    d.setClock (0.0, 0.0);
    d.placeAt (31500.0, 3000.0, 0.0);
    d.settle (gear, turbo);
    return d;
}

// Comparing hashes keeps a failure readable: a 480 x 270 frame is 518400 bytes, which would
// otherwise be printed.
uint64_t hashOf (const std::vector<uint8_t>& pixels)
{
    return tonewell::worlds::test::StateHash().add (pixels).value();
}

// Pixels are four bytes each with no padding between rows, so in a frame 480 wide the pixel (240,
// 4) starts at byte (4 * 480 + 240) * 4 = 8640. Neither accessor checks its range.
struct Frame
{
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;

    const uint8_t* at (int x, int y) const { return &pixels[((size_t) y * (size_t) width + (size_t) x) * 4]; }
    // The sum of red, green and blue, from 0 to 765; alpha is left out.
    int brightness (int x, int y) const { return at (x, y)[0] + at (x, y)[1] + at (x, y)[2]; }
};

// Renders at full scale and takes the picture from the drive's readPixels rather than from the
// target, so the harness's own size does not limit it. No step is made, so the world stands still
// between two calls.
Frame settledFrame (IceDrive& d, int width, int height, GLuint target)
{
    Frame f;
    d.render (width, height, target, 0, 0, 1.0f);
    EXPECT_TRUE (d.readPixels (f.pixels, f.width, f.height));
    return f;
}

// Releases the drive's OpenGL objects at the end of the test, also when an ASSERT returns early;
// otherwise the shared drive would carry them into the next test.
struct Released
{
    IceDrive& drive;
    ~Released() { drive.releaseGl(); }
};

// The draw calls of the frames rendered while it watches, per pass.
struct DrawCount
{
    // The callback holds a pointer to this object, so the destructor has to take it out of the
    // drive before the counts are gone.
    explicit DrawCount (IceDrive& d) : drive (d)
    {
        drive.drawing().watchDraws ([this] (const char* pass, int vertices, int instances) {
            // The entry appears with the first draw, so a pass that was never drawn is missing
            // from the map. Reading passes["glow"] in a test adds an empty entry with zero calls.
            auto& p = passes[pass];
            ++p.calls;
            p.vertices += vertices;
            p.instances += instances;
        });
    }
    ~DrawCount() { drive.drawing().watchDraws ({}); }

    struct Pass
    {
        int calls = 0, vertices = 0, instances = 0;
    };
    IceDrive& drive;
    std::map<std::string, Pass> passes;
};

// Asks OpenGL about each name from 1 to 399 and counts the live ones. Tests compare the count
// before and after, which shows leaks as long as the driver hands out small names; 400 and above
// are not seen.
int countOf (GLboolean (*isOne) (GLuint))
{
    int n = 0;
    for (GLuint name = 1; name < 400; ++name)
        n += isOne (name) == GL_TRUE ? 1 : 0;
    return n;
}

// Plain functions of the type countOf takes, whatever calling convention the OpenGL entry points
// have themselves.
GLboolean isProgram (GLuint n) { return glIsProgram (n); }
GLboolean isTexture (GLuint n) { return glIsTexture (n); }
GLboolean isBuffer (GLuint n) { return glIsBuffer (n); }
GLboolean isArray (GLuint n) { return glIsVertexArray (n); }
GLboolean isFramebuffer (GLuint n) { return glIsFramebuffer (n); }
} // namespace

TEST (IceScene, SettledFrameShowsTheBlackSkyOverTheIceAndRepeatsBitForBit)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    const GLuint target = harnessTarget (harness);
    auto& d = posed (1, false);
    ASSERT_TRUE (d.buildGl()) << d.glError();
    const Frame first = settledFrame (d, 480, 270, target);
    // Nothing is stepped or posed between the two renders, so any difference would come from the
    // drawing itself.
    const Frame again = settledFrame (d, 480, 270, target);
    d.releaseGl();
    ASSERT_EQ (first.width, 480);
    ASSERT_EQ (first.height, 270);
    EXPECT_EQ (hashOf (first.pixels), hashOf (again.pixels));

    // A second world of its own, generated again, draws the same picture.
    IceDrive other (3);
    // Unlike posed, this sets neither the light nor the clock, so equal hashes also rest on a new
    // drive starting as posed leaves the shared one.
    other.placeAt (31500.0, 3000.0, 0.0);
    other.settle (1, false);
    ASSERT_TRUE (other.buildGl()) << other.glError();
    const Frame separate = settledFrame (other, 480, 270, target);
    other.releaseGl();
    EXPECT_EQ (hashOf (first.pixels), hashOf (separate.pixels));

    // Rows are bottom up. Opaque everywhere; the top rows are the airless sky, far darker
    // than the bright snow at the bottom, which is bluish white.
    for (size_t i = 3; i < first.pixels.size(); i += 4)
        ASSERT_EQ (first.pixels[i], 255) << "pixel " << i / 4;
    // Row 265 is five below the top edge. Up to 79 of its 480 columns may be bright, which leaves
    // room for lights in the sky.
    int darkSky = 0;
    for (int x = 0; x < 480; ++x)
        darkSky += first.brightness (x, 265) < 60 ? 1 : 0;
    EXPECT_GT (darkSky, 400) << "the sky is not black";
    const uint8_t* snow = first.at (240, 4);
    // More than 450 of 765 is an average above 150 for each colour.
    EXPECT_GT (first.brightness (240, 4), 450);
    EXPECT_GE (snow[2], snow[0]) << "the snow is not cold";
    std::set<uint32_t> colours;
    for (int x = 0; x < 480; ++x)
    {
        uint32_t c = 0;
        // Packs the four bytes into one number as a key for the set; the copy works at any
        // alignment. The byte order does not matter, since only different values are counted.
        std::memcpy (&c, first.at (x, 60), 4);
        colours.insert (c);
    }
    EXPECT_GT (colours.size(), 40u) << "the ice has no detail";
}

TEST (IceScene, RendersAtTheScaledSizeAndBlitsToTheWholeRectangle)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    auto& d = posed (1, false);
    ASSERT_TRUE (d.buildGl()) << d.glError();
    Released released { d };

    struct Case { int x, y, width, height; float scale; int w, h; };
    // Sizes are rounded with ties to the even number, and no side falls below 2: 5 x 7 at half
    // scale is 2.5 x 3.5 and becomes 2 x 4, while 480 x 270 at 0.001 becomes 2 x 2. The last case
    // checks an offset rectangle.
    for (const auto& c : { Case { 0, 0, 2, 2, 0.5f, 2, 2 }, Case { 0, 0, 480, 270, 0.5f, 240, 135 }, Case { 0, 0, 480, 270, 1.0f, 480, 270 },
                           Case { 0, 0, 5, 7, 0.5f, 2, 4 }, Case { 0, 0, 480, 270, 0.001f, 2, 2 }, Case { 37, 11, 300, 150, 0.5f, 150, 75 } })
    {
        // A marker colour the world never paints (pure magenta) shows what the blit missed.
        fillTarget (harness, 1.0f, 0.0f, 1.0f);
        const GLuint target = harnessTarget (harness);
        d.render (c.width, c.height, target, c.x, c.y, c.scale);
        EXPECT_EQ (d.viewWidth(), c.w) << c.width << " x " << c.scale;
        EXPECT_EQ (d.viewHeight(), c.h) << c.height << " x " << c.scale;
        // The render has to leave the caller's target bound, although it draws into a framebuffer
        // of its own first.
        GLint bound = -1;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ ((GLuint) bound, target);

        const auto pixels = harness.readPixels();
        int wrong = 0;
        for (int y = 0; y < harness.height(); ++y)
            for (int x = 0; x < harness.width(); ++x)
            {
                const uint8_t* p = &pixels[((size_t) y * (size_t) harness.width() + (size_t) x) * 4];
                const bool marker = p[0] == 255 && p[1] == 0 && p[2] == 255;
                const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                // Counts both mistakes at once: a marker left inside the rectangle was missed by
                // the blit, and a pixel without it outside was painted over.
                wrong += marker == inside;
            }
        EXPECT_EQ (wrong, 0) << c.width << " x " << c.height << " at " << c.scale;
    }
}

TEST (IceScene, SnowFallsOnlyInWeatherAndAllFlakesInTheWorst)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    const GLuint target = harnessTarget (harness);
    auto& d = posed (1, false);
    ASSERT_TRUE (d.buildGl()) << d.glError();
    Released released { d };

    struct Case { float weather; int flakes; };
    for (const auto& c : { Case { 0.0f, 0 }, Case { 0.005f, 0 }, Case { 0.006f, 328 }, Case { 0.333f, 1178 }, Case { 0.88f, 2600 },
                           Case { 1.0f, 2600 } })
    {
        // Written straight into the state with no step before the render, so the frame sees
        // exactly this weather.
        d.state().snow = c.weather;
        // A new watcher for each case, so its counts start from zero.
        DrawCount count (d);
        d.render (160, 90, target, 0, 0, 1.0f);
        const auto snow = count.passes.find ("snow");
        if (c.flakes == 0)
        {
            EXPECT_TRUE (snow == count.passes.end()) << c.weather;
        }
        else
        {
            ASSERT_TRUE (snow != count.passes.end()) << c.weather;
            EXPECT_EQ (snow->second.calls, 1);
            // Each flake is six vertices, two triangles, and all flakes go out in one call: 328
            // flakes are 1968 vertices and 2600 are 15600.
            EXPECT_EQ (snow->second.vertices, 6 * c.flakes) << c.weather;
        }
        // Sky and terrain take the same number of calls in every weather; only the snow pass comes
        // and goes.
        EXPECT_EQ (count.passes["sky"].calls, 1);
        EXPECT_EQ (count.passes["terrain"].calls, 8);
    }

    // The top gear with TURBO brings the full weather, and the snow changes the picture.
    d.settle (3, false);
    const Frame calm = settledFrame (d, 160, 90, target);
    {
        d.settle (3, true);
        DrawCount count (d);
        const Frame storm = settledFrame (d, 160, 90, target);
        EXPECT_EQ (count.passes["snow"].vertices, 6 * 2600);
        // Three of the four bytes are compared, so alpha is left out. More than 3600 of the 14400
        // pixels must differ.
        int changed = 0;
        for (size_t i = 0; i < calm.pixels.size(); i += 4)
            changed += std::memcmp (&calm.pixels[i], &storm.pixels[i], 3) != 0;
        EXPECT_GT (changed, 160 * 90 / 4);
    }
}

TEST (IceScene, DrawsAsManyTimesAsAskedAndTimesItsFrames)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    const GLuint target = harnessTarget (harness);
    auto& d = posed (1, false);
    ASSERT_TRUE (d.buildGl()) << d.glError();
    Released released { d };
    // Negative means that no frame time is known yet. The shared drive may have rendered in
    // earlier tests, so a new build has to start without an old time.
    EXPECT_LT (d.frameMs(), 0.0f);
    // The time may arrive some frames after the one it measures, so the loop allows eight.
    // glFinish waits for the drawing to end, which lets a result become ready.
    for (int i = 0; i < 8 && d.frameMs() < 0.0f; ++i)
    {
        d.step (0.02);
        d.render (64, 32, target, 0, 0, 1.0f);
        glFinish();
    }
    EXPECT_GT (d.frameMs(), 0.0f);

    struct Case { int asked, draws; };
    // The number is held between 1 and 16: 0 still draws once, and 40 draws 16 times. The sky pass
    // runs once for each repeat, so its calls count them.
    for (const auto& c : { Case { 0, 1 }, Case { 3, 3 }, Case { 40, 16 } })
    {
        d.setDraws (c.asked);
        EXPECT_EQ (d.drawing().draws(), c.draws);
        DrawCount count (d);
        d.render (64, 32, target, 0, 0, 1.0f);
        EXPECT_EQ (count.passes["sky"].calls, c.draws) << c.asked;
    }
    // The drive is shared, and posed does not reset the number of draws.
    d.setDraws (1);
}

TEST (IceScene, StructuresAndTheirLampsAreDrawnNearby)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    const GLuint target = harnessTarget (harness);
    auto& d = posed (1, false);
    // The nearest structure the world reports, 40 m ahead of the vehicle.
    const std::string near = d.report (3000.0);
    ASSERT_FALSE (near.empty());
    double x = 0, z = 0;
    char variant[16] = {};
    // The report starts with a word and two numbers, x and z. %15s leaves the sixteenth byte of
    // the buffer for the closing zero, and anything other than 3 means the text could not be read.
    ASSERT_EQ (std::sscanf (near.c_str(), "%15s %lf %lf", variant, &x, &z), 3);
    // Heading 0 looks towards -z, so standing 40 further along +z puts the structure straight
    // ahead.
    d.placeAt (x, z + 40.0, 0.0);
    d.settle (1, false);
    ASSERT_TRUE (d.buildGl()) << d.glError();
    Released released { d };
    // Without instanced attributes the counts below cannot be expected, so the test is skipped
    // rather than failed; released still frees the build.
    if (! d.drawing().instances())
        GTEST_SKIP() << "no instanced attributes here";

    d.setLit (false);
    DrawCount dark (d);
    const Frame unlit = settledFrame (d, 320, 180, target);
    EXPECT_GT (dark.passes["steel"].instances, 0);
    // No glow call at all is expected, not merely a black one: in silence the pass is left out.
    EXPECT_EQ (dark.passes["glow"].calls, 0) << "glow in silence";

    // Lit and loud: the lamps glow, the lamp bodies show and the picture changes.
    d.setLit (true);
    // Set after settle and with no step before the render, so the value reaches the frame
    // unchanged.
    d.state().fast = 1.0f;
    // dark has been read by now. From here on the draws are to be counted by this watcher.
    DrawCount lit (d);
    const Frame glowing = settledFrame (d, 320, 180, target);
    EXPECT_GT (lit.passes["glow"].calls, 0);
    EXPECT_NE (hashOf (unlit.pixels), hashOf (glowing.pixels));
    // Put back by hand because later tests use the same drive.
    d.state().fast = 0.0f;
    d.setLit (false);
}

TEST (IceScene, NothingIsDrawnOrReadBeforeABuildAndARender)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    // A drive of its own, because the shared one may have been built by an earlier test.
    IceDrive d (2);
    // Recognisable values: a failed readPixels must leave the vector and both sizes as they are,
    // which is checked after the second failure.
    std::vector<uint8_t> pixels { 7 };
    int w = 3, h = 4;
    EXPECT_FALSE (d.readPixels (pixels, w, h));

    fillTarget (harness, 0.0f, 1.0f, 0.0f);
    const auto before = harness.readPixels();
    d.render (64, 32, harnessTarget (harness), 0, 0, 1.0f);
    EXPECT_EQ (harness.readPixels(), before) << "drawn before a build";
    EXPECT_EQ (d.viewWidth(), 0);

    ASSERT_TRUE (d.buildGl()) << d.glError();
    // Built, but nothing rendered yet, so there is still no picture to read.
    EXPECT_FALSE (d.readPixels (pixels, w, h));
    EXPECT_EQ (pixels.size(), 1u);
    EXPECT_EQ (w, 3);
    d.render (64, 32, harnessTarget (harness), 0, 0, 1.0f);
    EXPECT_TRUE (d.readPixels (pixels, w, h));
    EXPECT_EQ (pixels.size(), 64u * 32 * 4);
    EXPECT_EQ (w, 64);
    EXPECT_EQ (h, 32);

    d.releaseGl();
    EXPECT_TRUE (d.drawing().holdsNothing());
    // The picture goes with the release, even though one was read just before.
    EXPECT_FALSE (d.readPixels (pixels, w, h));
    EXPECT_EQ (d.viewWidth(), 0);
    EXPECT_EQ (d.viewHeight(), 0);
    d.releaseGl(); // again: harmless
    // OpenGL keeps an error until it is asked for, so this also catches errors raised earlier in
    // the test.
    EXPECT_EQ (glGetError(), (GLenum) GL_NO_ERROR);
}

TEST (IceScene, ABrokenShaderNamesItsProgramAndLeavesNothingAllocated)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    harness.bind();
    // Taken before any drive is built, since the harness and earlier tests may own objects too.
    // After a failed build the same counts must come back, not zero.
    const int programs = countOf (isProgram), textures = countOf (isTexture), buffers = countOf (isBuffer),
              arrays = countOf (isArray), framebuffers = countOf (isFramebuffer);

    // error is only the start of the message; what follows it is the compiler's own text and
    // varies with the driver.
    struct Case { const char* path; const char* text; const char* error; };
    for (const auto& c : { Case { "ice/steel.frag", "out vec4 c;\nvoid main() { c = undefinedThing; }\n",
                                  "the steel shader did not build \xe2\x80\x94 fragment: " },
                           Case { "ice/terrain.vert", "", "the terrain shader did not build \xe2\x80\x94 " },
                           Case { "ice/glow.vert", "in vec2 aCell;\nvoid main() { gl_Position = vec4 (nothing); }\n",
                                  "the glow shader did not build \xe2\x80\x94 vertex: " },
                           Case { "ice/snow.frag", "this is not glsl\n", "the snow shader did not build \xe2\x80\x94 fragment: " } })
    {
        IceDrive d (3);
        // Replaces the one named file and loads the others as usual, so just one program can fail.
        // The lambda refers to c, which outlives the drive because both belong to the same turn of
        // the loop.
        d.drawing().setSourceLoader ([&c] (const char* path) {
            return std::string (path) == c.path ? std::string (c.text) : tonewell::shaders::load (path, {});
        });
        EXPECT_FALSE (d.buildGl()) << c.path;
        // rfind from position 0 can only match at the start, so this tests for a prefix.
        EXPECT_EQ (d.glError().rfind (c.error, 0), 0u) << d.glError();
        // The drive's own account of what it holds; the counts below ask OpenGL independently.
        EXPECT_TRUE (d.drawing().holdsNothing()) << c.path;
        EXPECT_EQ (countOf (isProgram), programs) << c.path;
        EXPECT_EQ (countOf (isTexture), textures) << c.path;
        EXPECT_EQ (countOf (isBuffer), buffers) << c.path;
        EXPECT_EQ (countOf (isArray), arrays) << c.path;
        EXPECT_EQ (countOf (isFramebuffer), framebuffers) << c.path;

        fillTarget (harness, 0.0f, 0.0f, 1.0f);
        const auto before = harness.readPixels();
        // A render after a failed build must do nothing, so the blue fill has to survive.
        d.render (64, 32, harnessTarget (harness), 0, 0, 1.0f);
        EXPECT_EQ (harness.readPixels(), before) << c.path;
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        EXPECT_FALSE (d.readPixels (pixels, w, h));
        // Releasing after a failed build must raise no OpenGL error either.
        d.releaseGl();
        EXPECT_EQ (glGetError(), (GLenum) GL_NO_ERROR);
    }
}

TEST (IceScene, ReleaseThenBuildKeepsTheTerrainAndDrawsTheSamePicture)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    const GLuint target = harnessTarget (harness);
    auto& d = posed (2, false);
    // The address of the stored field stands in for the terrain: making the layers again in new
    // storage would move it, while a release of the OpenGL side alone must not.
    const float* field = d.state().terrain.layers.field.data();

    ASSERT_TRUE (d.buildGl()) << d.glError();
    const Frame first = settledFrame (d, 200, 100, target);
    d.releaseGl();
    EXPECT_EQ (d.viewWidth(), 0);

    ASSERT_TRUE (d.buildGl()) << d.glError();
    EXPECT_EQ (d.state().terrain.layers.field.data(), field) << "the terrain was made again";
    const Frame second = settledFrame (d, 200, 100, target);
    d.releaseGl();
    EXPECT_EQ (hashOf (first.pixels), hashOf (second.pixels));
}

namespace
{
// A texture of one level, linearly filtered and repeating.
GLuint levelTexture (GLenum format, GLenum type, int side, const void* texels)
{
    GLuint texture = 0;
    glGenTextures (1, &texture);
    // Binds to whichever texture unit is active and leaves the texture there, so the caller has to
    // choose the unit first.
    glBindTexture (GL_TEXTURE_2D, texture);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D (GL_TEXTURE_2D, 0, format, side, side, 0, GL_RGBA, type, texels);
    // Level 0 is the only one uploaded, so the range of levels ends there. Wrapping is not set
    // because repeat is OpenGL's default.
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

// The shaders' terrain functions on a 64 x 64 grid of points spacing metres apart round a
// camera at (x, z), written as floats, one point a pixel: with gradients false the height
// and the point (pr.x, pr.y); with gradients the height and terrainGrad's (dh/dx, dh/dz).
std::vector<float> shaderTerrain (const tonewell::tinfinch::IceTerrain& terrain, double x, double z, float spacing,
                                  bool gradients)
{
    // Pixel centres lie at i + 0.5, so pixel 32 falls exactly on the camera and the grid reaches
    // from -32 to +31 steps: with a spacing of 9 that is -288 to +279 m.
    const std::string point = "vec2 pr = uCamFrac + (gl_FragCoord.xy - 32.5) * " + std::to_string (spacing) + ";";
    // GLSL wants #version first, and the macro and the loaded functions have to stand before the
    // main that uses them. The gradient code is joined in only when it is asked for.
    const std::string fragment = std::string ("#version 150\n#define HTEX(uv) textureLod(uHeight, uv, 0.0)\n")
                                 + tonewell::shaders::load ("ice/height.glsl", {})
                                 + (gradients ? tonewell::shaders::load ("ice/grad.glsl", {}) : std::string())
                                 + "out vec4 o;\nvoid main() { " + point + " vec4 a, b, c; float h = terrainH (pr, a, b, c);"
                                 + (gradients ? " o = vec4 (h, terrainGrad (pr, a, b, c).g, 1.0); }\n" : " o = vec4 (h, pr, 1.0); }\n");
    const std::string vertex = "#version 150\nin vec2 aPos;\nvoid main() { gl_Position = vec4 (aPos, 0.0, 1.0); }\n";
    std::string error;
    const GLuint program = tonewell::gl::linkProgram (vertex, fragment, error, {});
    // An ASSERT cannot be used in a function that returns a value. The empty vector makes the
    // caller's size check stop the test instead.
    EXPECT_NE (program, 0u) << error;
    if (program == 0)
        return {};

    const auto& layers = terrain.layers;
    GLuint colour = 0, framebuffer = 0;
    // The units chosen here, 2, 3 and 0, must match the sampler numbers set further down. The side
    // of 1024 must match the layers, whose texels are read straight from memory.
    glActiveTexture (GL_TEXTURE2);
    const GLuint grad1 = levelTexture (GL_RGBA8, GL_UNSIGNED_BYTE, 1024, layers.gradA.data());
    glActiveTexture (GL_TEXTURE3);
    const GLuint grad2 = levelTexture (GL_RGBA8, GL_UNSIGNED_BYTE, 1024, layers.gradB.data());
    glActiveTexture (GL_TEXTURE0);
    const GLuint height = levelTexture (GL_RGBA32F, GL_FLOAT, 1024, layers.field.data());
    glGenTextures (1, &colour);
    glBindTexture (GL_TEXTURE_2D, colour);
    // A float target, so heights and slopes come back neither clamped to 0 to 1 nor rounded to
    // bytes.
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA32F, 64, 64, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glGenFramebuffers (1, &framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glViewport (0, 0, 64, 64);
    // Earlier drawing may have left either switched on; blending would mix the values with what
    // the target held.
    glDisable (GL_DEPTH_TEST);
    glDisable (GL_BLEND);
    // Making the colour texture on unit 0 displaced the height texture, so it has to be bound
    // again before the draw.
    glBindTexture (GL_TEXTURE_2D, height);

    const auto u = tonewell::tinfinch::IceTerrain::uniformsFor (x, z);
    glUseProgram (program);
    // A uniform the program does not use has location -1, which glUniform ignores. The same calls
    // therefore serve the program without gradients, which has no use for the gradient textures.
    const auto at = [program] (const char* name) { return glGetUniformLocation (program, name); };
    glUniform1i (at ("uHeight"), 0);
    glUniform1i (at ("uGrad1"), 2);
    glUniform1i (at ("uGrad2"), 3);
    glUniform2f (at ("uGS1"), layers.gradScale[0], layers.gradScale[1]);
    glUniform2f (at ("uGS2"), layers.gradScale[2], layers.gradScale[3]);
    glUniform2fv (at ("uCamCell"), 1, u.camCell);
    glUniform2fv (at ("uCamFrac"), 1, u.camFrac);
    const char* offsets[4] = { "uTexOff0", "uTexOff1", "uTexOff2", "uTexOff3" };
    for (int k = 0; k < 4; ++k)
        glUniform2fv (at (offsets[k]), 1, u.texOff[k]);
    glUniform4fv (at ("uLinOff"), 1, u.linOff);
    glUniform2fv (at ("uLinBase"), 1, u.linBase);
    glUniform2fv (at ("uChaosOff"), 1, u.chaosOff);
    glUniform2fv (at ("uChaosBase"), 1, u.chaosBase);
    glUniform2fv (at ("uStructOff"), 1, u.structOff);
    glUniform2fv (at ("uStructBase"), 1, u.structBase);
    bench().drawQuad (program);

    // The first row read is the lowest, so the index grows with x inside a row and with z from row
    // to row.
    std::vector<float> out (64 * 64 * 4);
    glReadPixels (0, 0, 64, 64, GL_RGBA, GL_FLOAT, out.data());
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers (1, &framebuffer);
    glDeleteTextures (1, &colour);
    glDeleteTextures (1, &height);
    glDeleteTextures (1, &grad1);
    glDeleteTextures (1, &grad2);
    glDeleteProgram (program);
    return out;
}
} // namespace

TEST (IceShaders, TerrainHeightAgreesWithTheProcessorNearTheCamera)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    const auto& terrain = posed (1, false).state().terrain;

    // Round a steel structure (its foot drift) and inside a chaos patch (its blocks), far
    // out where float positions would have lost the detail.
    std::vector<tonewell::tinfinch::Structure> near;
    terrain.structuresNear (6, 31500.0, 3000.0, near);
    ASSERT_FALSE (near.empty());
    double chaosX = 31500.0, chaosZ = 3000.0;
    // Walks along a slanted line until it is well inside a chaos patch. The limit ends the search,
    // and the ASSERT after it tells a find from a walk that ran out.
    for (int i = 0; i < 100000 && terrain.chaosMaskAt (chaosX, chaosZ) < 0.9; ++i)
    {
        chaosX += 20.0;
        chaosZ += 7.3;
    }
    ASSERT_GE (terrain.chaosMaskAt (chaosX, chaosZ), 0.9);

    // The offsets are not whole numbers, so the camera's remainder within its cell is put to use
    // as well.
    struct Case { const char* where; double x, z; };
    for (const auto& c : { Case { "by a structure", near[0].x + 20.3, near[0].z + 31.7 }, Case { "in chaos", chaosX + 0.4, chaosZ + 0.6 },
                           Case { "far out", 612345.6, 598765.4 } })
    {
        const auto heights = shaderTerrain (terrain, c.x, c.z, 9.0f, false);
        ASSERT_EQ (heights.size(), 64u * 64 * 4) << c.where;
        const double kx = std::floor (c.x), kz = std::floor (c.z);
        const float fx = (float) (c.x - kx), fz = (float) (c.z - kz);
        double worst = 0.0;
        int off = 0;
        for (size_t i = 0; i < 64 * 64; ++i)
        {
            // The shader hands back the very point it worked with, so the processor is asked about
            // the same rounded position and not a recomputed one.
            const float prx = heights[4 * i + 1], prz = heights[4 * i + 2];
            const float dist = std::hypot (prx - fx, prz - fz);
            // The shaders lower the ground by dist squared / (2 * 1560000) for the curve of the
            // globe, and heightAt does not. At the farthest corner, 407 m away, that is 0.053 m,
            // more than the 0.02 allowed, so it is added back.
            const double curvature = (double) dist * dist / (2.0 * 1560000.0);
            const double cpu = terrain.heightAt (kx + prx, kz + prz, dist);
            const double error = std::fabs (heights[4 * i] + curvature - cpu);
            worst = std::max (worst, error);
            off += error > 0.02 ? 1 : 0;
        }
        // Block and cell edges may fall on either side of a boundary for a handful of points.
        EXPECT_LE (off, 8) << c.where << ": worst " << worst << " m";
    }
}

namespace
{
// A terrain whose four layers are smooth waves, so that the slopes in its gradient textures
// are the slopes of its heights: the closed-form parts of the shaders' gradient (lineae,
// chaos blocks, drifts) can then be checked against differences of the processor's height.
tonewell::tinfinch::IceTerrain smoothTerrain()
{
    using tonewell::worlds::TerrainLayers;
    namespace layers = tonewell::worlds::layers;
    constexpr double tau = 6.283185307179586;
    tonewell::tinfinch::IceTerrain t;
    auto& l = t.layers;
    const unsigned n = TerrainLayers::size;
    l.field.resize ((size_t) n * n * 4);
    for (unsigned row = 0; row < n; ++row)
        for (unsigned col = 0; col < n; ++col)
        {
            // Taken at the texel's centre, where linear filtering returns the stored value
            // unchanged.
            const double u = (col + 0.5) / n, v = (row + 0.5) / n;
            float* texel = &l.field[((size_t) row * n + col) * 4];
            // Whole multiples of tau in u and v let each wave close on itself at the texture's
            // edge, where it repeats. The values stay between 0.1 and 0.9 here, and between 0.05
            // and 0.95 in the last two channels.
            texel[0] = (float) (0.5 + 0.4 * std::sin (tau * (u + 2 * v)));
            texel[1] = (float) (0.5 + 0.4 * std::cos (tau * (2 * u - v)));
            texel[2] = (float) (0.5 + 0.45 * std::sin (tau * (3 * u + v) + 1.0));
            texel[3] = (float) (0.5 + 0.45 * std::sin (tau * u) * std::cos (tau * v));
        }
    // Wraps round at the edges like the repeating texture. Callers write col + n - 1 for the left
    // neighbour, so the unsigned index never goes below zero.
    const auto h = [&] (unsigned row, unsigned col, int k) { return l.field[((size_t) (row % n) * n + col % n) * 4 + (size_t) k]; };
    // The order of the slopes in the two textures: gradA carries r and b, gradB carries g and a,
    // two bytes each.
    const int channels[4] = { 0, 2, 1, 3 }; // r, b, g, a
    // All the scales have to be known before the loop below, which encodes every slope against its
    // channel's scale.
    for (int k = 0; k < 4; ++k)
        l.gradScale[(size_t) k] = layers::gradientScale (l.field, n, channels[k]);
    for (auto* out : { &l.gradA, &l.gradB })
        out->resize ((size_t) n * n * 4);
    for (unsigned row = 0; row < n; ++row)
        for (unsigned col = 0; col < n; ++col)
            for (int pair = 0; pair < 2; ++pair)
                for (int half = 0; half < 2; ++half)
                {
                    // pair picks the texture and half the two bytes in it: pair 1 with half 0 is k
                    // = 2, channel g, stored in the first two bytes of gradB.
                    const int k = 2 * pair + half, channel = channels[k];
                    // A central difference: the neighbours are 2 / n apart in texture coordinates,
                    // so their difference times n / 2 is the slope over one whole texture.
                    const float du = (h (row, col + 1, channel) - h (row, col + n - 1, channel)) * 0.5f * (float) n;
                    const float dv = (h (row + 1, col, channel) - h (row + n - 1, col, channel)) * 0.5f * (float) n;
                    auto* texel = &(pair == 0 ? l.gradA : l.gradB)[((size_t) row * n + col) * 4 + (size_t) (2 * half)];
                    texel[0] = layers::encodeGradient (du, l.gradScale[(size_t) k]);
                    texel[1] = layers::encodeGradient (dv, l.gradScale[(size_t) k]);
                }
    // The layers were filled by hand here, so the flag that they exist is set by hand too.
    t.generated = true;
    return t;
}
} // namespace

TEST (IceShaders, TerrainGradientIsTheSlopeOfTheHeight)
{
    auto& harness = bench();
    SKIP_WITHOUT_GL (harness);
    const auto terrain = smoothTerrain();

    double chaosX = 31500.0, chaosZ = 3000.0;
    for (int i = 0; i < 100000 && terrain.chaosMaskAt (chaosX, chaosZ) < 0.9; ++i)
    {
        chaosX += 20.0;
        chaosZ += 7.3;
    }
    ASSERT_GE (terrain.chaosMaskAt (chaosX, chaosZ), 0.9);
    std::vector<tonewell::tinfinch::Structure> near;
    terrain.structuresNear (6, 31500.0, 3000.0, near);
    ASSERT_FALSE (near.empty());

    struct Case { const char* where; double x, z; };
    for (const auto& c : { Case { "by a structure", near[0].x + 4.3, near[0].z + 5.7 }, Case { "in chaos", chaosX + 0.4, chaosZ + 0.6 },
                           Case { "far out", 612345.6, 598765.4 } })
    {
        // Points 3.1 m apart out to 100 m, where every term counts.
        const auto values = shaderTerrain (terrain, c.x, c.z, 3.1f, true);
        ASSERT_EQ (values.size(), 64u * 64 * 4) << c.where;
        const double kx = std::floor (c.x), kz = std::floor (c.z);
        const double fx = c.x - kx, fz = c.z - kz;
        // 64 * 64 * 995 / 1000 is 4075 in whole numbers, and more are needed, so at most 20 of the
        // 4096 points may disagree.
        int agree = 0;
        double worst = 0.0;
        for (int j = 0; j < 64; ++j)
            for (int i = 0; i < 64; ++i)
            {
                // With gradients the shader returns slopes in place of the point, so its position
                // is worked out again by the same formula: i = 0 lies 99.2 m to one side.
                const double px = fx + (i + 0.5 - 32.5) * 3.1, pz = fz + (j + 0.5 - 32.5) * 3.1;
                const auto dist = (float) std::hypot (px - fx, pz - fz);
                // dist stays fixed while the point moves by e, so the difference measures the
                // ground's slope alone and not any change that comes with distance.
                const auto h = [&] (double dx, double dz) { return terrain.heightAt (kx + px + dx, kz + pz + dz, dist); };
                const double e = 0.02;
                // The curvature's share of the slope is the shaders' own: take it out.
                const double gx = values[(size_t) (j * 64 + i) * 4 + 1] + (px - fx) / 1560000.0;
                // The drop of d squared / (2 * 1560000) has the slope d / 1560000, about 0.00006
                // at 99 m.
                const double gz = values[(size_t) (j * 64 + i) * 4 + 2] + (pz - fz) / 1560000.0;
                const double sx = (h (e, 0) - h (-e, 0)) / (2 * e), sz = (h (0, e) - h (0, -e)) / (2 * e);
                const double error = std::max (std::fabs (gx - sx), std::fabs (gz - sz));
                worst = std::max (worst, error);
                // The tolerance grows with the slope: 0.01 on level ground, 0.025 where the slope
                // is 0.5.
                agree += error < 0.01 + 0.03 * std::hypot (sx, sz) ? 1 : 0;
            }
        // Points beside a chaos or structure cell's edge, where the height steps, may differ.
        EXPECT_GT (agree, 64 * 64 * 995 / 1000) << c.where << ", worst " << worst;
    }
}
