// The OpenGL sky on a real context (llvmpipe under xvfb-run): both dialects of the shader
// build and draw, a first frame has the glass's size, and in a window a sky whose shader
// does not build logs one line and leaves the CPU sky in its place.
#include "MossdenFixture.h"

#include "appkit/SettingsStore.h"
#include "gl/GpuLog.h"
#include "mossden/SkyProgram.h"
#include "shaders/ShaderLoader.h"

#include "GlHarness.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

namespace tonewell::mossden::test
{
using namespace juce::gl;

#define SKIP_WITHOUT_GL(harness) \
    if (! (harness).failure().empty()) GTEST_SKIP() << "no OpenGL here: " << (harness).failure()

namespace
{
int lineCount (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();
    return lines.size();
}

// Whether this display runs OpenGL; the probe's own context is gone before the sky's starts.
bool glHere()
{
    tonewell::test::GlHarness probe (4, 4);
    return probe.failure().empty();
}

bool pumpUntil (std::function<bool()> done, int ms)
{
    for (int waited = 0; waited < ms; waited += 20)
    {
        if (done())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return done();
}
} // namespace

TEST (MossdenGlSky, BothDialectsBuildAndAFirstFrameHasTheGlassSize)
{
    {
        tonewell::test::GlHarness harness (4, 4, tonewell::test::GlxContext::Profile::core32);
        SKIP_WITHOUT_GL (harness);
        SkyProgram sky;
        std::string error;
        ASSERT_TRUE (sky.buildEmbedded (error)) << error;
        EXPECT_NE (sky.vertexArray, 0u) << "a core profile needs a bound vertex array";

        Flight first;
        first.speed = cruiseSpeed (2.0f / 3, glSpeeds);
        const auto size = GlSky::firstFrameSize ({ 152, 29, 1368, 241 }, 2.0f);
        EXPECT_EQ (size, juce::Point<int> (2736, 482));
        const auto pixels = sky.renderOffscreen (uniformsOf (first), size.x, size.y, 0, 0, 2736, 420);
        ASSERT_EQ (pixels.size(), (size_t) 2736 * 482 * 4);
        EXPECT_EQ (glGetError(), (GLenum) GL_NO_ERROR);
        // The sky's dark violet floor everywhere, and star light somewhere.
        int lit = 0;
        for (size_t i = 0; i < pixels.size(); i += 4 * 97)
        {
            EXPECT_EQ (pixels[i + 3], 255);
            lit += pixels[i] > 60 ? 1 : 0;
        }
        EXPECT_GT (pixels[2], pixels[0]) << "violet: more blue than red";
        EXPECT_GT (lit, 0);
        sky.release();
    }
}

TEST (MossdenGlSky, TheSourcesAsWrittenBuildOnACompatibilityContext)
{
    {
        tonewell::test::GlHarness harness (4, 4, tonewell::test::GlxContext::Profile::compatibility);
        SKIP_WITHOUT_GL (harness);
        SkyProgram sky;
        std::string error;
        // The sources as written, without a version line.
        ASSERT_TRUE (sky.build (shaders::load ("mossden/sky.vert", {}), shaders::load ("mossden/sky.frag", {}), "", error)) << error;
        EXPECT_EQ (sky.renderOffscreen (uniformsOf (Flight {}), 64, 16, 0, 0, 64, 12).size(), (size_t) 64 * 16 * 4);
        sky.release();
    }
}

struct Windowed
{
    Amp amp;
    MossdenEditor* editor = nullptr;
    std::vector<std::function<void()>> checks;

    Windowed()
    {
        vardo::appkit::SettingsStore::forName (juce::String ("MossdenAmp")).set ("stars", "opengl");
        editor = &amp.open();
        editor->later = [this] (int, std::function<void()> check) { checks.push_back (std::move (check)); };
        // The first sky was made before the seam was set; make it again through the seam.
        editor->chooseSky (1);
        editor->chooseSky (0);
        editor->setSize (836, 470);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~Windowed()
    {
        MossdenEditor::testFragment.clear();
        if (editor != nullptr)
            editor->removeFromDesktop();
    }
};

TEST (MossdenGlSky, AShaderThatDoesNotBuildLogsOnceAndTheCpuSkyTakesOver)
{
    if (! glHere())
        GTEST_SKIP() << "no OpenGL here";
    MossdenEditor::testFragment = "void main() { not a shader }\n";
    const auto log = gpuLogFile();
    const int before = lineCount (log);
    Windowed w;
    ASSERT_NE (w.editor->glSky, nullptr);
    // The check of the sky made at construction (before the seam was set) may find the
    // failure first; either way the failure is noticed once.
    ASSERT_TRUE (pumpUntil ([&w] { return w.editor->glFailed || (w.editor->glSky != nullptr && w.editor->glSky->failed.load()); }, 20000));
    EXPECT_EQ (lineCount (log), before + 1);
    EXPECT_TRUE (log.loadFileAsString().contains (juce::CharPointer_UTF8 ("the sky: its shader did not build \xe2\x80\x94 fragment: ")));
    for (auto& check : w.checks)
        check();
    EXPECT_TRUE (w.editor->glFailed);
    EXPECT_EQ (w.editor->glSky, nullptr);
    EXPECT_TRUE (w.editor->space.isVisible());

    juce::PopupMenu menu;
    w.editor->addWindowSections (menu);
    const auto items = itemsOf (menu);
    ASSERT_NE (find (items, juce::String (juce::CharPointer_UTF8 ("OpenGL \xe2\x80\x94 not available here"))), nullptr);
    EXPECT_TRUE (find (items, "CPU")->ticked);
}

TEST (MossdenGlSky, AWorkingSkyRendersFirstFramesAndKeepsTheMenuOpen)
{
    if (! glHere())
        GTEST_SKIP() << "no OpenGL here";
    Windowed w;
    ASSERT_NE (w.editor->glSky, nullptr);
    juce::Image frame;
    bool delivered = false;
    pumpUntil ([&] {
        if (delivered && frame.isValid())
            return true;
        if (! delivered || ! frame.isValid())
        {
            delivered = false;
            w.editor->glSky->firstFrame (2.0f / 3, { 152, 29, 1368, 241 }, { 152, 60, 1368, 210 }, 2.0f, [&] (juce::Image image) {
                frame = image;
                delivered = true;
            });
            pumpUntil ([&] { return delivered; }, 5000);
        }
        return frame.isValid();
    }, 20000);
    ASSERT_TRUE (frame.isValid());
    EXPECT_EQ (frame.getWidth(), 2736);
    EXPECT_EQ (frame.getHeight(), 482);
    EXPECT_FALSE (w.editor->glSky->failed.load());
    for (auto& check : w.checks)
        check();
    EXPECT_FALSE (w.editor->glFailed);

    juce::PopupMenu menu;
    w.editor->addWindowSections (menu);
    const auto items = itemsOf (menu);
    ASSERT_NE (find (items, "OpenGL"), nullptr);
    EXPECT_TRUE (find (items, "OpenGL")->enabled);
    EXPECT_TRUE (find (items, "OpenGL")->ticked);
    EXPECT_TRUE (find (items, "Lit by the guitar")->enabled);

    // With another sky the first frame is a null picture, delivered all the same.
    auto* sky = w.editor->glSky.get();
    juce::ignoreUnused (sky);
    w.editor->chooseSky (1);
    EXPECT_EQ (w.editor->glSky, nullptr);
}
} // namespace tonewell::mossden::test
