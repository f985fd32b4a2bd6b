// The scene as the world object drives it: the art scale it asks the cabin at, a settled
// render that waits for the cabin's pictures, the cabin laid over the world, and read-back.
#include "solvane/world/SolvaneDrive.h"
#include "solvane/world/SolvaneGlScene.h"

#include "CabinArtTestPictures.h"
#include "GlHarness.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

using namespace tonewell;
using namespace tonewell::solvane;
using namespace juce::gl;

TEST (WorldScene, ASettledRenderShowsTheWorldWithItsCabinAndReadsBack)
{
    tonewell::test::GlHarness harness (160, 90);
    SKIP_WITHOUT_GL (harness);
    SolvaneView::Options art;
    // Every layer a small picture with an opaque band along its foot: the cabin's dashboard.
    art.picture = [] (const std::string& name, int, CabinPicture& out)
    {
        // Integer division makes this 418 by 235, an eighth of 3344 by 1882. The painted band
        // covers rows 180 to 234 over the full width.
        solvane::test::paintPicture (out, 3344 / 8, 1882 / 8, 0, 180, 3344 / 8 - 1, 1882 / 8 - 1,
                                     name == "dashboard" ? 0x302010 : 0x808080, name == "dashboard" ? 255 : 0);
        // Only the dashboard keeps the large picture; the other layers are painted again at 8 by
        // 8.
        if (name != "dashboard")
            solvane::test::paintPicture (out, 8, 8, 2, 2, 5, 5);
        return true;
    };
    std::vector<uint8_t> withCabin, without;
    // Both rounds use the same art, gear and settle and differ only in setLive, so a difference
    // between the two pictures comes from the cabin.
    for (bool cabin : { true, false })
    {
        auto drive = makeSolvaneDrive (art, glSceneMaker());
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_FALSE (drive->readPixels (rgba, w, h)) << "nothing drawn yet";
        ASSERT_TRUE (drive->buildGl()) << drive->glError();
        drive->setGear (1);
        drive->settle (1, false);
        drive->setLive (cabin);
        // The build may have left another framebuffer bound, so the harness's is bound again
        // before its name is read and passed to render.
        harness.bind();
        GLint fbo = 0;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &fbo);
        drive->render (160, 90, (GLuint) fbo, 0, 0, 1.0f);
        // No step or second frame comes between the settle and this check, so one settled render
        // has to bring in the whole set. Without the cabin the cue stays false.
        EXPECT_EQ (drive->cue(), cabin) << "the cabin's clean set arrived during the settled render";
        ASSERT_TRUE (drive->readPixels (rgba, w, h));
        EXPECT_EQ (w, 160);
        EXPECT_EQ (h, 90);
        EXPECT_EQ (drive->viewWidth(), 160);
        (cabin ? withCabin : without) = rgba;
        EXPECT_EQ (harness.readPixels(), rgba) << "blitted to the host's framebuffer";
        drive->releaseGl();
    }
    // The dashboard's band sits at stage (0..209, 90..117): canvas row 10 from the top, x 10.
    const auto* cabinPixel = &withCabin[((std::size_t) (89 - 10) * 160 + 10) * 4];
    // The dashboard was painted 0x302010. Its red and green coming through exactly show an opaque
    // layer here, with nothing of the world mixed in.
    EXPECT_EQ (cabinPixel[0], 0x30);
    EXPECT_EQ (cabinPixel[1], 0x20);
    EXPECT_NE (without, withCabin);
}

TEST (WorldScene, TheLastPictureIsShownAgainOnlyAtTheSizeItWasDrawn)
{
    // A frame that may not draw the world (the editor's, while it holds the message thread)
    // copies the last picture instead: the same pixels the render blitted.
    tonewell::test::GlHarness harness (160, 90);
    SKIP_WITHOUT_GL (harness);
    // With empty options there is no art at all, and the scene still has to build and draw.
    auto world = makeSolvaneDrive ({}, glSceneMaker());
    auto& drive = static_cast<SolvaneDrive&> (*world);
    harness.bind();
    GLint fbo = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &fbo);
    EXPECT_FALSE (drive.showLast (160, 90, (GLuint) fbo, 0, 0)) << "nothing built";
    ASSERT_TRUE (drive.buildGl()) << drive.glError();
    EXPECT_FALSE (drive.showLast (160, 90, (GLuint) fbo, 0, 0)) << "nothing drawn";
    drive.setGear (1);
    drive.settle (1, false);
    drive.render (160, 90, (GLuint) fbo, 0, 0, 1.0f);
    // Taken before the target is overwritten, as the reference for the copy.
    const auto drawn = harness.readPixels();

    harness.bind();
    // Fills the target with red, so matching pixels afterwards can only come from showLast and not
    // from what render left there.
    glClearColor (1, 0, 0, 1);
    glClear (GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE (drive.showLast (160, 90, (GLuint) fbo, 0, 0));
    EXPECT_EQ (harness.readPixels(), drawn);
    // A request for half the size is refused, not answered with a scaled picture.
    EXPECT_FALSE (drive.showLast (80, 45, (GLuint) fbo, 0, 0)) << "another size";
    drive.releaseGl();
    // The kept picture goes with the release, so the same size that worked above now fails.
    EXPECT_FALSE (drive.showLast (160, 90, (GLuint) fbo, 0, 0)) << "released";
}

TEST (WorldScene, AnAbandonedSceneDrawsNoWholePictureUntilItIsBuiltAgain)
{
    // The editor abandons the world's frames as it closes, so that its context's detach
    // waits for a band of the scene, not a whole frame.
    // Large enough for the scene to be drawn in several bands.
    tonewell::test::GlHarness harness (1024, 576);
    SKIP_WITHOUT_GL (harness);
    auto world = makeSolvaneDrive ({}, glSceneMaker());
    auto& drive = static_cast<SolvaneDrive&> (*world);
    ASSERT_TRUE (drive.buildGl()) << drive.glError();
    harness.bind();
    GLint fbo = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &fbo);
    drive.setGear (1);
    drive.render (1024, 576, (GLuint) fbo, 0, 0, 1.0f);
    // Shows that a whole picture could be had before the frames were abandoned; otherwise the
    // refusal below would prove nothing.
    ASSERT_TRUE (drive.showLast (1024, 576, (GLuint) fbo, 0, 0));
    const auto whole = harness.readPixels();

    drive.abandonFrames();
    drive.render (1024, 576, (GLuint) fbo, 0, 0, 1.0f);
    // Not even the whole picture from before the abandoned frame is offered, although its size
    // matches.
    EXPECT_FALSE (drive.showLast (1024, 576, (GLuint) fbo, 0, 0)) << "no whole picture after an abandoned frame";
    // Stopping part way must not leave a GL error behind for whoever uses the context next.
    EXPECT_EQ (glGetError(), (GLenum) GL_NO_ERROR);

    // The abandoned state lasts until a release and a new build, after which render gives whole
    // pictures again.
    drive.releaseGl();
    ASSERT_TRUE (drive.buildGl()) << drive.glError();
    harness.bind();
    drive.setGear (1);
    drive.render (1024, 576, (GLuint) fbo, 0, 0, 1.0f);
    EXPECT_TRUE (drive.showLast (1024, 576, (GLuint) fbo, 0, 0)) << "a new build draws whole frames";
    EXPECT_EQ (harness.readPixels().size(), whole.size());
    drive.releaseGl();
}

TEST (WorldScene, TheLayerUploadSwitchChoosesPixelBuffers)
{
    tonewell::test::GlHarness harness (8, 8);
    SKIP_WITHOUT_GL (harness);
    struct Case
    {
        const char* value;
        bool pixelBuffer;
    };
    for (const auto& c : { Case { "pbo", true }, Case { "plain", false }, Case { "other", false } })
    {
        // Set before the object is made and built, so the choice is in place before any layer is
        // uploaded. A word other than "pbo" gives the plain upload.
        setenv ("SOLVANE_LAYER_UPLOAD", c.value, 1);
        SolvaneGl gl;
        gl.setPictureLoader ([] (const std::string&, int, CabinPicture& out)
        {
            solvane::test::paintPicture (out, 16, 16, 1, 1, 14, 14);
            return true;
        });
        ASSERT_TRUE (gl.buildScene());
        EXPECT_EQ (gl.cabin().pixelBuffer(), c.pixelBuffer) << c.value;
        EXPECT_FALSE (gl.cabin().storageHint()) << "the platform hint exists only on macOS";
        // Either way the layers arrive whole.
        gl.cabin().request (0, 1.0f);
        // As many calls as there are layers have to be enough to bring the whole set in, whichever
        // way of uploading was chosen.
        for (int i = 0; i < cabinLayerCount; ++i)
            gl.cabin().take (true);
        EXPECT_EQ (gl.cabin().set (0).shown.count, cabinLayerCount) << c.value;
        gl.releaseScene();
    }
    unsetenv ("SOLVANE_LAYER_UPLOAD");
}

TEST (WorldScene, CraftKindsWithoutAMeshAreSkippedAndRetriedByTheNextBuild)
{
    tonewell::test::GlHarness harness (8, 8);
    SKIP_WITHOUT_GL (harness);
    // A one-triangle mesh file, and which kinds have one.
    const solvane::test::TriangleMesh triangle;
    // An eight-byte mark, then the vertex and index counts, both 3, as 32-bit numbers with the low
    // byte first. With three 40-byte records and three 4-byte indices the file comes to 16 + 120 +
    // 12 = 148 bytes.
    std::vector<uint8_t> file { 'C', 'B', 'M', 'E', 'S', 'H', '1', 0, 3, 0, 0, 0, 3, 0, 0, 0 };
    file.insert (file.end(), triangle.records.begin(), triangle.records.end());
    // Writes the low byte first by shifting, so the file is the same on any host: index 2 becomes
    // 2, 0, 0, 0.
    for (auto index : triangle.indices)
        for (int b = 0; b < 4; ++b)
            file.push_back ((uint8_t) (index >> (8 * b)));
    // Shared, because the options and the readers in them are copied. A kind inserted later is
    // then seen by the copy the drive holds.
    auto kinds = std::make_shared<std::set<std::string>> (std::set<std::string> { "caravan" });

    SolvaneView::Options art;
    art.bytes = [kinds, file] (const std::string& name) -> std::vector<uint8_t>
    {
        // The kind appears twice in a name: "caravan" answers to "caravan3d/caravan.mesh" and
        // nothing else.
        for (const auto& kind : *kinds)
            if (name == kind + "3d/" + kind + ".mesh")
                return file;
        if (name.find ("3d/") != std::string::npos && name.find ("rotor") != std::string::npos)
            return { 'C', 'B' }; // a damaged part: left out
        return {};
    };
    art.text = [] (const std::string& name) -> std::string
    { return name.find ("airship") != std::string::npos ? "spin rotor.mesh 0 0 10 0 0 1 2\n" : ""; };

    auto drive = makeSolvaneDrive (art, glSceneMaker());
    auto* solvaneDrive = dynamic_cast<SolvaneDrive*> (drive.get());
    ASSERT_NE (solvaneDrive, nullptr);
    ASSERT_TRUE (drive->buildGl()) << drive->glError();
    // Reads the loaded flags afresh at each call, in slot order, so the same lambda serves both
    // builds.
    const auto present = [&]
    {
        std::vector<bool> out;
        for (int k = 0; k < craftKindCount; ++k)
            out.push_back (solvaneDrive->state().traffic.slots[(std::size_t) k].loaded);
        return out;
    };
    EXPECT_EQ (present(), (std::vector<bool> { false, true, false, false, false }));
    drive->releaseGl();

    // Added between the release and the next build, so the new mesh is found only if that build
    // asks the art again for kinds that had none.
    kinds->insert ("airship_city");
    ASSERT_TRUE (drive->buildGl()) << drive->glError();
    // airship_city counts as loaded although its description names a rotor that comes back as two
    // damaged bytes: a bad part does not cost the whole craft. The caravan stays loaded through
    // the rebuild.
    EXPECT_EQ (present(), (std::vector<bool> { true, true, false, false, false }));
    drive->releaseGl();
}
