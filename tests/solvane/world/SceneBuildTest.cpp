// Building and releasing the Solvane scene against a real context: the reasons a build
// fails, and that a failed build or a release leaves no GL object behind.
#include "gl/GlProgram.h"
#include "shaders/ShaderLoader.h"

#include "CabinArtTestPictures.h"
#include "GlHarness.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <system_error>

using namespace tonewell;
using namespace tonewell::solvane;
using namespace juce::gl;

namespace
{
// Ignores the layer name and the light and returns true for each request, so a build in these
// tests cannot fail for want of art.
PictureLoader plainPictures()
{
    return [] (const std::string&, int, CabinPicture& out)
    {
        solvane::test::paintPicture (out, 32, 18, 2, 2, 29, 15);
        return true;
    };
}
} // namespace

TEST (SceneBuild, WithoutACurrentContextItSaysSo)
{
    SolvaneGl gl;
    EXPECT_FALSE (gl.buildScene());
    EXPECT_EQ (gl.errorText(), "no GL context was current to build it in");
    EXPECT_EQ (gl.program (0).id, 0u);
}

TEST (SceneBuild, AProgramThatDoesNotBuildLeavesNothingAllocated)
{
    tonewell::test::GlHarness harness (8, 8);
    SKIP_WITHOUT_GL (harness);
    // Taken once the harness's context exists, so names that context already holds appear in both
    // sets and only what the scene adds can make them differ.
    const auto before = solvane::test::liveObjects();

    for (const char* broken : { "solvane/cabin.frag", "solvane/scene.frag", "solvane/craft.vert" })
    {
        SolvaneGl gl;
        gl.setPictureLoader (plainPictures());
        gl.setShaderSource ([broken] (const char* path)
        {
            // Only the one path gets a source that cannot compile, as not_a_thing is undeclared.
            // The other paths load the real shaders, so whatever was built before the failure has
            // to be freed by it.
            if (std::string (path) == broken)
                return std::string ("void main() { not_a_thing = 1; }\n");
            return shaders::load (path, { { "precision", "" } });
        });
        EXPECT_FALSE (gl.buildScene());
        // Cuts out the bare shader name. "solvane/" is 8 characters long, so in
        // "solvane/cabin.frag" the dot is at 13 and the 13 - 8 = 5 characters from 8 on give
        // "cabin".
        const std::string name = std::string (broken).substr (8, std::string (broken).find ('.') - 8);
        // rfind from position 0 matches only a prefix, so the text after the dash, which may
        // differ between drivers, is left open. The three escaped bytes are an em dash in UTF-8.
        EXPECT_EQ (gl.errorText().rfind ("the " + name + " shader did not build \xe2\x80\x94 ", 0), 0u) << gl.errorText();
        // Compared while gl is still alive, so the failed build itself has to free its objects;
        // its destructor has not run yet.
        EXPECT_EQ (solvane::test::liveObjects(), before) << broken;
        EXPECT_FALSE (gl.artLoader().started());
    }
}

TEST (SceneBuild, ALoaderThreadThatCannotStartFailsTheBuildAndReleasesAll)
{
    tonewell::test::GlHarness harness (8, 8);
    SKIP_WITHOUT_GL (harness);
    const auto before = solvane::test::liveObjects();

    SolvaneGl gl;
    gl.setPictureLoader (plainPictures());
    // Throws in place of starting a thread, as std::thread does when the system has none to give.
    // The return type is spelled out because the body never returns a value to deduce it from.
    gl.artLoader().setThreadStarter ([] (std::function<void()>) -> std::thread
    { throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again)); });
    // Starts as true so that the check for false passes only if buildScene returned normally and
    // its answer was stored.
    bool built = true;
    EXPECT_NO_THROW (built = gl.buildScene());
    EXPECT_FALSE (built);
    EXPECT_EQ (gl.errorText(), "thread constructor failed");
    EXPECT_EQ (solvane::test::liveObjects(), before);
}

TEST (SceneBuild, FiveProgramsLinkWithTheCraftAttributesInPlace)
{
    tonewell::test::GlHarness harness (8, 8);
    SKIP_WITHOUT_GL (harness);
    SolvaneGl gl;
    ASSERT_TRUE (gl.buildScene()) << gl.errorText();
    for (int i = 0; i < 5; ++i)
        EXPECT_NE (gl.program (i).id, 0u) << i;
    const GLuint craft = gl.program (3).id;
    int location = 0;
    // The names stand in the order of their expected locations, aPos at 0 up to aKind at 4. A
    // missing or optimised-out attribute gives -1 and fails here too.
    for (const char* name : { "aPos", "aNrm", "aUV", "aCol", "aKind" })
        EXPECT_EQ (glGetAttribLocation (craft, name), location++) << name;
    for (int i : { 0, 1, 2, 4 })
        EXPECT_EQ (glGetAttribLocation (gl.program (i).id, "aZero"), 0) << i;
    EXPECT_GE (gl.sampleLimit(), 1);
    gl.releaseScene();
}

TEST (SceneBuild, ReleaseFreesEverythingAndTheSceneBuildsAgain)
{
    tonewell::test::GlHarness harness (64, 36);
    SKIP_WITHOUT_GL (harness);
    const auto before = solvane::test::liveObjects();

    SolvaneGl gl;
    gl.setPictureLoader (plainPictures());
    gl.setSceneRepeats (3); // the repeats' scratch targets are released too
    // The second round builds on the same object after a release, so state left over from the
    // first would show as a failed build or a changed object set.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (gl.buildScene()) << gl.errorText();
        EXPECT_TRUE (gl.errorText().empty());
        EXPECT_TRUE (gl.artLoader().started());
        auto frame = solvane::test::fixedFrame();
        solvane::test::addTriangleCraft (gl, frame);
        harness.bind();
        GLint fbo = 0;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &fbo);
        gl.setOutputFramebuffer ((GLuint) fbo);
        gl.cabin().request (0, 0.1f);
        gl.drawFrame (64, 36, frame, {});
        EXPECT_TRUE (gl.hasCraftTarget());
        // Without this, the equality after the release would also hold for a scene that had
        // allocated nothing.
        EXPECT_NE (solvane::test::liveObjects(), before);
        gl.releaseScene();
        EXPECT_EQ (solvane::test::liveObjects(), before) << "round " << round;
        EXPECT_FALSE (gl.artLoader().started());
        EXPECT_FALSE (gl.hasCraftTarget());
    }
}
