// The titan scene against a real context (llvmpipe under xvfb-run): it builds, draws the
// world at the asked scale, fails a broken shader with its program's name and leaves
// nothing behind, and draws a settled frame alike every time.
#include "gl/GlProgram.h"
#include "shaders/ShaderLoader.h"
#include "worlds/titan/TitanDrive.h"
#include "worlds/titan/TitanScene.h"

#include "GlHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

using namespace tonewell;
using namespace tonewell::copperwren;
using namespace juce::gl;

namespace
{
// GTEST_SKIP returns from the enclosing function, so this belongs directly in a test body. It ends
// without a semicolon so that the use supplies it.
#define SKIP_WITHOUT_GL(harness) \
    if (! (harness).failure().empty()) GTEST_SKIP() << "no OpenGL here: " << (harness).failure()

// Pairs a drive with a plain pointer to its scene. The factory hands the scene over as a
// unique_ptr, so the pointer here does not own it and must not be used once the drive is gone.
struct Scened
{
    TitanScene* scene = nullptr;
    std::unique_ptr<TitanDrive> drive;
};

Scened makeDrive (shaders::Finder finder = shaders::find)
{
    Scened made;
    made.drive = std::make_unique<TitanDrive> (3, [&made, finder] (TitanWorld& world) {
        auto scene = std::make_unique<TitanScene> (world, finder);
        // The address is taken before the return, which moves ownership out of this lambda.
        made.scene = scene.get();
        return scene;
    });
    return made;
}

// Asks GL which framebuffer is bound at this moment. Tests call it right after harness.bind(), so
// that render draws into the harness's target.
GLuint boundFramebuffer()
{
    GLint name = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &name);
    return (GLuint) name;
}

// The embedded sources, but "titan/buoy.frag" does not compile.
shaders::Source brokenBuoy (std::string_view path)
{
    static const char broken[] = "out vec4 c;\nvoid main() { c = undefinedThing; }\n";
    // sizeof counts the terminating zero, which is not part of the source, hence the minus one.
    // The array is static because the returned source points into it.
    if (path == "titan/buoy.frag")
        return { broken, (int) sizeof broken - 1 };
    return shaders::find (path);
}

// Counts the live objects among names 1 to 199 for one kind of object. Taken before and after,
// equal counts show that nothing of that kind was left over in this range. Textures, buffers and
// framebuffers count once they have been bound, not when merely generated.
int countOf (GLboolean (*isOne) (GLuint))
{
    int n = 0;
    for (GLuint name = 1; name < 200; ++name)
        n += isOne (name) == GL_TRUE ? 1 : 0;
    return n;
}

// These wrappers give the GL queries the plain function signature that countOf takes.
GLboolean isProgram (GLuint n) { return glIsProgram (n); }
GLboolean isTexture (GLuint n) { return glIsTexture (n); }
GLboolean isBuffer (GLuint n) { return glIsBuffer (n); }
GLboolean isFramebuffer (GLuint n) { return glIsFramebuffer (n); }

} // namespace

TEST (TitanScene, BuildsAndRendersAtTheScaledSize)
{
    // The harness is declared before the drive so that it is destroyed after it, which keeps the
    // context alive while the drive goes away.
    test::GlHarness harness (64, 32);
    SKIP_WITHOUT_GL (harness);
    auto made = makeDrive();
    ASSERT_TRUE (made.drive->buildGl()) << made.drive->glError();
    EXPECT_TRUE (made.drive->glError().empty());
    made.drive->settle (1, false);

    struct Case
    {
        int width, height;
        float scale;
        int expectedWidth, expectedHeight;
    };
    // Halves round to the even number: 5 * 0.5 = 2.5 becomes 2, 7 * 0.5 = 3.5 becomes 4. A size
    // never falls below 2, so 800 * 0.001 = 0.8 becomes 2.
    for (const auto& c : { Case { 5, 7, 0.5f, 2, 4 }, Case { 120, 90, 0.5f, 60, 45 }, Case { 800, 450, 0.001f, 2, 2 },
                           Case { 64, 32, 1.0f, 64, 32 } })
    {
        // Bound afresh each round, because the target passed to render is read from the current
        // binding.
        harness.bind();
        made.drive->render (c.width, c.height, boundFramebuffer(), 0, 0, c.scale);
        EXPECT_EQ (made.drive->viewWidth(), c.expectedWidth) << c.width << " x " << c.scale;
        EXPECT_EQ (made.drive->viewHeight(), c.expectedHeight) << c.height << " x " << c.scale;
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE (made.drive->readPixels (pixels, w, h));
        EXPECT_EQ (pixels.size(), (size_t) (w * h * 4));
    }
    // The last frame filled the harness's target: sky above, darker sea below.
    const auto shown = harness.readPixels();
    // Sums the three colour bytes, 0 to 765. Rows run from the bottom up, so y = 28 of 32 is sky
    // and y = 3 is sea.
    const auto lum = [&] (int x, int y) {
        const auto* p = &shown[(size_t) ((y * 64 + x) * 4)];
        return p[0] + p[1] + p[2];
    };
    EXPECT_GT (lum (32, 28), lum (32, 3) + 60);
    EXPECT_EQ (glGetError(), (GLenum) GL_NO_ERROR);
    made.drive->releaseGl();
    EXPECT_TRUE (made.scene->holdsNothing());
}

TEST (TitanScene, HorizonProfileVariesAcrossTheView)
{
    test::GlHarness harness (16, 16);
    SKIP_WITHOUT_GL (harness);
    auto made = makeDrive();
    ASSERT_TRUE (made.drive->buildGl()) << made.drive->glError();
    // Somewhere with shore in the middle distance ahead.
    auto& world = made.drive->state();
    double bestX = world.x, bestZ = world.z;
    // Walks diagonally for at most 400 steps until the point 6000 m to the north, straight ahead
    // at heading 0, is at least half shore. If none is found, the last place tried is used.
    for (int i = 0; i < 400 && world.coastAt (bestX + 6000.0 * std::sin (0.0), bestZ - 6000.0) < 0.5; ++i)
        bestX += 997.0, bestZ += 1499.0;
    made.drive->placeAt (bestX, bestZ, 0.0);
    harness.bind();
    made.drive->render (16, 16, boundFramebuffer(), 0, 0, 1.0f);
    std::vector<uint8_t> profile;
    ASSERT_TRUE (made.scene->readProfile (profile));
    // 1024 columns, 6 rows, 4 bytes per texel.
    ASSERT_EQ (profile.size(), 1024u * 6u * 4u);
    // Row 5 holds the highest shore of all bands per column: the skyline rises and falls.
    std::set<uint16_t> skyline;
    int rowsWithLand = 0;
    for (int row = 0; row < 6; ++row)
    {
        std::set<uint16_t> tangents;
        for (int c = 0; c < 1024; ++c)
        {
            const auto* p = &profile[(size_t) ((row * 1024 + c) * 4)];
            // The first two bytes hold a 16-bit value, high byte first: 1 and 2 make 258. The set
            // keeps distinct values, so its size tells how much a row varies.
            tangents.insert ((uint16_t) (p[0] << 8 | p[1]));
        }
        // A row without land would hold few distinct values; more than 10 counts as land.
        rowsWithLand += tangents.size() > 10 ? 1 : 0;
        if (row == 5)
            skyline = tangents;
    }
    EXPECT_GT (skyline.size(), 50u);
    // Row 5 already counts as one such row, so at least one single band has to vary as well.
    EXPECT_GE (rowsWithLand, 2);
    made.drive->releaseGl();
}

TEST (TitanScene, ABrokenBuoyShaderNamesItAndLeavesNothingBehind)
{
    test::GlHarness harness (8, 8);
    SKIP_WITHOUT_GL (harness);
    // Counted before the drive exists, so the harness's own objects are in both counts and cancel
    // out.
    const int programs = countOf (isProgram), textures = countOf (isTexture), buffers = countOf (isBuffer),
              framebuffers = countOf (isFramebuffer);
    auto made = makeDrive (brokenBuoy);
    EXPECT_FALSE (made.drive->buildGl());
    const auto error = made.drive->glError();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The text after the prefix comes from the driver's compiler and differs between
    // drivers.
    EXPECT_EQ (error.rfind ("the buoy shader did not build \xe2\x80\x94 fragment: ", 0), 0u) << error;
    EXPECT_TRUE (made.scene->holdsNothing());
    EXPECT_EQ (countOf (isProgram), programs);
    EXPECT_EQ (countOf (isTexture), textures);
    EXPECT_EQ (countOf (isBuffer), buffers);
    EXPECT_EQ (countOf (isFramebuffer), framebuffers);

    // Unbuilt, it draws nothing and has nothing to read.
    harness.bind();
    glClearColor (0.2f, 0.4f, 0.6f, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    made.drive->render (8, 8, boundFramebuffer(), 0, 0, 1.0f);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    EXPECT_FALSE (made.drive->readPixels (pixels, w, h));
    // Blue was cleared to 0.6, and 0.6 * 255 = 153, so the cleared colour is still there.
    EXPECT_EQ (harness.readPixels()[2], 153);
}

TEST (TitanScene, NothingIsDrawnOrReadBeforeTheFirstRender)
{
    test::GlHarness harness (8, 8);
    SKIP_WITHOUT_GL (harness);
    auto made = makeDrive();
    // Odd starting values act as markers: a refused read must leave the vector, width and height
    // as they were.
    std::vector<uint8_t> pixels { 7 };
    int w = 3, h = 5;
    harness.bind();
    glClearColor (0.2f, 0.4f, 0.6f, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    made.drive->render (8, 8, boundFramebuffer(), 0, 0, 1.0f); // before the build
    EXPECT_EQ (harness.readPixels()[0], 51);
    EXPECT_FALSE (made.drive->readPixels (pixels, w, h));
    ASSERT_TRUE (made.drive->buildGl()) << made.drive->glError();
    EXPECT_FALSE (made.drive->readPixels (pixels, w, h)); // built but not rendered
    harness.bind();
    // A width of 0 renders nothing even though the scene is built, so there is still no frame to
    // read and the view width stays 0.
    made.drive->render (0, 8, boundFramebuffer(), 0, 0, 1.0f);
    EXPECT_FALSE (made.drive->readPixels (pixels, w, h));
    EXPECT_EQ (pixels.size(), 1u);
    EXPECT_EQ (w, 3);
    EXPECT_EQ (made.drive->viewWidth(), 0);
    made.drive->render (8, 8, boundFramebuffer(), 0, 0, 1.0f);
    EXPECT_TRUE (made.drive->readPixels (pixels, w, h));
    EXPECT_EQ (w, 8);
    made.drive->releaseGl();
}

TEST (TitanScene, ReleaseThenBuildReusesTheWorldAndDrawsAlike)
{
    test::GlHarness harness (32, 16);
    SKIP_WITHOUT_GL (harness);
    auto made = makeDrive();
    ASSERT_TRUE (made.drive->buildGl());
    made.drive->settle (2, true);
    // The address of the noise data is remembered. Finding it unchanged after the rebuild shows
    // that the world kept its textures instead of making them again.
    const auto* noise = made.drive->state().textures.noise.data();
    const auto frame = [&] {
        harness.bind();
        made.drive->render (32, 16, boundFramebuffer(), 0, 0, 1.0f);
        std::vector<uint8_t> pixels;
        int w, h;
        made.drive->readPixels (pixels, w, h);
        return pixels;
    };
    const auto first = frame();
    made.drive->releaseGl();
    EXPECT_TRUE (made.scene->holdsNothing());
    ASSERT_TRUE (made.drive->buildGl()) << made.drive->glError();
    EXPECT_EQ (made.drive->state().textures.noise.data(), noise);
    // No step runs between the two frames, so the world stands still and the pixels must match
    // byte for byte.
    EXPECT_EQ (frame(), first);
    made.drive->releaseGl();
}

TEST (TitanScene, SettledFramesAreAlikeInTwoDrives)
{
    test::GlHarness harness (320, 60);
    SKIP_WITHOUT_GL (harness);
    // Each call makes, settles and releases a drive of its own inside the one shared context, so
    // nothing carries over except through the context.
    const auto frameOf = [&harness] (int gear, bool turbo) {
        auto made = makeDrive();
        made.drive->buildGl();
        made.drive->settle (gear, turbo);
        harness.bind();
        made.drive->render (320, 60, boundFramebuffer(), 0, 0, 1.0f);
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        made.drive->readPixels (pixels, w, h);
        made.drive->releaseGl();
        return pixels;
    };
    const auto a = frameOf (3, true);
    ASSERT_EQ (a.size(), 320u * 60u * 4u);
    EXPECT_EQ (frameOf (3, true), a);
    // Another gear without turbo must look different; otherwise two blank frames would satisfy the
    // equality above.
    EXPECT_NE (frameOf (1, false), a);
}

TEST (TitanScene, FrameTimeIsMeasured)
{
    test::GlHarness harness (64, 32);
    SKIP_WITHOUT_GL (harness);
    auto made = makeDrive();
    ASSERT_TRUE (made.drive->buildGl());
    made.drive->settle (1, false);
    // A negative value means that nothing has been measured yet.
    EXPECT_LT (made.drive->frameMs(), 0.0f);
    for (int i = 0; i < 8; ++i)
    {
        harness.bind();
        made.drive->render (64, 32, boundFramebuffer(), 0, 0, 1.0f);
        // Waits until the drawing is complete. Several rounds are run so that a time which becomes
        // known some frames late can still arrive.
        glFinish();
    }
    EXPECT_GE (made.drive->frameMs(), 0.0f);
    made.drive->releaseGl();
}
