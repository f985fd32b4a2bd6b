// The windscreen with a recording world and an injected clock: steering, modes, the render
// pulse's scale decisions and still pick-up, and (under Xvfb) the GPU frame and its failure.
#include "dashboard/Windscreen.h"
#include "gl/GpuLog.h"

#include "FakeDrive.h"
#include "GlHarness.h"

#include <gtest/gtest.h>

namespace tonewell::brasslark::test
{
namespace
{
struct Bench
{
    double t = 100.0;
    std::vector<std::string> calls;
    FakeDrive* world = nullptr;
    juce::OpenGLContext hostContext; // never attached: repaints of it do nothing
    std::unique_ptr<Windscreen> screen;

    explicit Bench (bool builds = true, int width = 400, int height = 100)
    {
        auto drive = std::make_unique<FakeDrive>();
        drive->calls = &calls;
        drive->builds = builds;
        world = drive.get();
        screen = std::make_unique<Windscreen> (std::move (drive), [this] { return t; },
                                               CpuView::Clocks { [this] { return t; }, [] { return 3600.0; } });
        screen->setBounds (0, 0, width, height);
        screen->setHost (&hostContext);
    }

    // One once-a-second check in mode 0 whose frames all took `ms`.
    void gpuCheck (float ms)
    {
        for (int i = 0; i < 3; ++i)
        {
            const int n = screen->ringCount.fetch_add (1);
            screen->frameTimes[(size_t) (n & 255)] = ms;
        }
        screen->gpuFrames = 3;
        t += 1.0;
        screen->pulseTick();
    }
};

// A world that leaves GL state behind it as a careless renderer would.
struct CarelessDrive : FakeDrive
{
    void render (int, int, unsigned, int, int, float) override
    {
        using namespace juce::gl;
        glEnable (GL_BLEND);
        glEnable (GL_SCISSOR_TEST);
        glEnable (GL_DEPTH_TEST);
        glViewport (3, 3, 5, 5);
    }
};

juce::MouseEvent dragTo (juce::Component& c, float x)
{
    const juce::Point<float> at (x, 10.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), at, juce::Time(), 1, false);
}
} // namespace

TEST (Windscreen, DragsAndInputsSteerByTheirSum)
{
    struct Case
    {
        int width;
        float dragPx, external, expected;
    };
    // The drag divides by a quarter of the width, never by less than 40 px.
    for (const auto c : { Case { 100, 10, 0, 0.25f }, Case { 400, 10, 0, 0.1f }, Case { 400, 200, 0.8f, 1.0f }, Case { 400, -400, 0, -1.0f } })
    {
        Bench bench (true, c.width, 100);
        auto& s = *bench.screen;
        float told = -9;
        s.steering.onSteer = [&told] (float v) { told = v; };
        s.steering.baseSteer = c.external;
        s.mouseDown (dragTo (s, 50));
        s.mouseDrag (dragTo (s, 50 + c.dragPx));
        EXPECT_NEAR (told, c.expected, 1e-6f) << c.width << " px, drag " << c.dragPx;
        s.mouseUp (dragTo (s, 50 + c.dragPx));
        EXPECT_NEAR (told, c.external, 1e-6f);
    }
}

// The arrow keys are the windscreen's (as JUCE names them, not by a platform's numbers);
// losing the focus lets go of them.
TEST (Windscreen, OnlyTheArrowKeysSteerAndLosingFocusReleasesThem)
{
    Bench bench;
    auto& s = *bench.screen;
    for (const auto& [code, mine] : { std::pair { juce::KeyPress::leftKey, true }, std::pair { juce::KeyPress::rightKey, true },
                                      std::pair { juce::KeyPress::upKey, false }, std::pair { (int) 'a', false },
                                      std::pair { 63234, false } })
        EXPECT_EQ (s.keyPressed (juce::KeyPress (code)), mine) << code;
    float told = -9;
    s.steering.onSteer = [&told] (float v) { told = v; };
    s.steering.baseSteer = 0.25f;
    ASSERT_TRUE (s.steering.keysChanged (false, true));
    EXPECT_FLOAT_EQ (told, 1.0f);
    s.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_FLOAT_EQ (s.steering.keySteer.load(), 0.0f);
    EXPECT_FLOAT_EQ (told, 0.25f);
}

TEST (Windscreen, FiveSlowChecksStepDownAndThirtyCalmOnesStepUp)
{
    Bench bench;
    auto& s = *bench.screen;
    s.setMode (0);
    for (int i = 0; i < 4; ++i)
        bench.gpuCheck (4.1f);
    bench.gpuCheck (4.0f); // a calm check between resets the slow count
    EXPECT_FLOAT_EQ (s.renderScale, 1.0f);
    for (int i = 0; i < 5; ++i)
        bench.gpuCheck (4.1f);
    EXPECT_FLOAT_EQ (s.renderScale, 0.75f);
    EXPECT_EQ (s.message, "scale 0.75: 4.1 ms a frame for 5 s");
    for (int i = 0; i < 5; ++i)
        bench.gpuCheck (6.31f);
    EXPECT_FLOAT_EQ (s.renderScale, 0.5f);
    EXPECT_EQ (s.message, "scale 0.5: 6.3 ms a frame for 5 s");
    for (int i = 0; i < 5; ++i)
        bench.gpuCheck (9.0f);
    EXPECT_FLOAT_EQ (s.renderScale, 0.5f); // the floor; the message stays
    EXPECT_EQ (s.message, "scale 0.5: 6.3 ms a frame for 5 s");

    // At 0.5 a median of 0.7 ms predicts 0.7 x (0.75 / 0.5)^2 = 1.575 ms: calm.
    for (int i = 0; i < 29; ++i)
        bench.gpuCheck (0.7f);
    EXPECT_FLOAT_EQ (s.renderScale, 0.5f);
    s.gpuFrames = 0; // a check without frames decides nothing and keeps the count
    bench.t += 1.0;
    s.pulseTick();
    bench.gpuCheck (0.7f);
    EXPECT_FLOAT_EQ (s.renderScale, 0.75f);
    EXPECT_EQ (s.message, "scale 0.75: calm again");
}

TEST (Windscreen, WithoutAdaptingTheScaleStaysButFramesAreCounted)
{
    Bench bench;
    auto& s = *bench.screen;
    s.setMode (0);
    s.adaptive = false;
    for (int i = 0; i < 8; ++i)
        bench.gpuCheck (20.0f);
    EXPECT_FLOAT_EQ (s.renderScale, 1.0f);
    EXPECT_FLOAT_EQ (s.status().fps, 3.0f);
}

TEST (Windscreen, AFailedWorldShowsTheProcessorView)
{
    Bench bench (false);
    auto& s = *bench.screen;
    s.setMode (0);
    s.glFailed = true; // as the GL thread sets it
    bench.t += 1.0;
    s.pulseTick();
    EXPECT_EQ (s.mode, 1);
    EXPECT_EQ (s.message, "the GPU's shaders did not build");
    EXPECT_TRUE (s.cpu.image.isValid());
    EXPECT_EQ (s.status().width, 534); // a 100 px high view is 534 x 100

    s.setMode (0); // asked again: still the processor view
    EXPECT_EQ (s.mode, 1);
}

TEST (Windscreen, APosterIsTheStillWithoutAnyContext)
{
    Bench bench;
    auto& s = *bench.screen;
    int asked = 0;
    juce::Image poster (juce::Image::ARGB, 8, 4, true);
    s.poster = [&] {
        ++asked;
        return poster;
    };
    s.setMode (2);
    EXPECT_FALSE (s.attached);
    EXPECT_TRUE (s.posterShown);
    EXPECT_EQ (s.status().width, 8);
    s.setBounds (0, 0, 300, 90);
    EXPECT_EQ (asked, 1);
}

TEST (Windscreen, AReadBackBecomesAnUprightOpaqueStill)
{
    Bench bench;
    auto& s = *bench.screen;
    s.setMode (2); // no poster: waits for a GPU frame
    EXPECT_TRUE (s.stillWanted);
    // Rows bottom up: the bottom row red, the top row blue.
    s.stillPixels = { 255, 0, 0, 7, 255, 0, 0, 7, 0, 0, 255, 9, 0, 0, 255, 9 };
    s.stillWidth = s.stillHeight = 2;
    s.stillReady = true;
    s.pulseTick();
    ASSERT_TRUE (s.stillImage.isValid());
    EXPECT_EQ (s.stillImage.getPixelAt (0, 0), juce::Colour (0, 0, 255));
    EXPECT_EQ (s.stillImage.getPixelAt (1, 1), juce::Colour (255, 0, 0));
    EXPECT_FALSE (s.attached);
}

// A still awaited from a world whose GL build then failed comes from the "1993" view, and
// the context is let go rather than held for a frame that never comes.
TEST (Windscreen, AStillAwaitedWhenTheBuildFailsIsTheProcessorView)
{
    Bench bench;
    auto& s = *bench.screen;
    s.setMode (2);
    ASSERT_TRUE (s.attached);
    s.glFailed = true; // as the GL thread sets it
    s.pulseTick();
    EXPECT_FALSE (s.attached);
    EXPECT_FALSE (s.stillWanted);
    ASSERT_TRUE (s.stillImage.isValid());
    EXPECT_EQ (s.stillImage.getWidth(), s.cpu.image.getWidth());
    EXPECT_EQ (s.mode, 2);
}

TEST (Windscreen, SpeedFollowsTheModeAndGear)
{
    Bench bench;
    auto& s = *bench.screen;
    s.gear = 0; // counts as gear 1
    s.setMode (2);
    EXPECT_FLOAT_EQ (s.speedKmh(), 3.6f * 2.0f);
    s.turbo = true;
    EXPECT_FLOAT_EQ (s.speedKmh(), 3.6f * 4.0f);
    s.hold = true;
    EXPECT_FLOAT_EQ (s.speedKmh(), 0.0f);
}

TEST (Windscreen, FirstFrameWithoutASizeAnswersNullLater)
{
    Bench bench;
    bool called = false, valid = true;
    bench.screen->firstFrame (std::make_unique<FakeDrive>(), 0, 10, [&] (juce::Image image) {
        called = true;
        valid = image.isValid();
    });
    EXPECT_FALSE (called);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (called);
    EXPECT_FALSE (valid);
}

// Under Xvfb: the GPU frame's order of calls, and a failing build's one log line.
TEST (WindscreenGl, AFrameFeedsTheWorldInOrderAndAFailedBuildLogsOnce)
{
    tonewell::test::GlHarness gl (64, 32);
    if (! gl.failure().empty())
        GTEST_SKIP() << gl.failure();
    gl.bind();
    {
        Bench bench;
        auto& s = *bench.screen;
        s.lit = [] { return true; };
        s.ear = [] { return worlds::Ear::Heard { 0.5f, 2.0f }; };
        s.newOpenGLContextCreated();
        s.setMode (0);
        ASSERT_TRUE (s.attached);
        bench.calls.clear();
        bench.t += 3.0; // a stalled frame steps at most 0.05 s
        s.drawInto ({ 0, 0, 64, 32 }, 64, 32);
        const std::vector<std::string> order { "setGear", "setTurbo", "setHold", "setSteer", "setWipers", "setLights", "setLit",
                                               "hear", "step", "pace", "setLive", "render", "cue", "frameMs" };
        EXPECT_EQ (bench.calls, order);
        ASSERT_EQ (bench.world->steps.size(), 1u);
        EXPECT_DOUBLE_EQ (bench.world->steps[0], 0.05);
        EXPECT_FLOAT_EQ (bench.world->heardLevel, 0.5f);
        EXPECT_EQ (s.ringCount.load(), 1);
    }

    {
        // The host's GL state is neutral again after the world drew, whatever the world left.
        using namespace juce::gl;
        double t = 1.0;
        juce::OpenGLContext hostContext;
        Windscreen s (std::make_unique<CarelessDrive>(), [&t] { return t; });
        s.setBounds (0, 0, 64, 32);
        s.setHost (&hostContext);
        s.newOpenGLContextCreated();
        s.setMode (0);
        s.drawInto ({ 0, 0, 64, 32 }, 64, 32);
        GLint binding = -1, viewport[4] = {}, program = -1, vertexArray = -1;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &binding);
        glGetIntegerv (GL_VIEWPORT, viewport);
        glGetIntegerv (GL_CURRENT_PROGRAM, &program);
        glGetIntegerv (GL_VERTEX_ARRAY_BINDING, &vertexArray);
        EXPECT_EQ (binding, 0);
        EXPECT_EQ (juce::Rectangle<int> (viewport[0], viewport[1], viewport[2], viewport[3]), juce::Rectangle<int> (0, 0, 64, 32));
        EXPECT_FALSE (glIsEnabled (GL_BLEND) || glIsEnabled (GL_SCISSOR_TEST) || glIsEnabled (GL_DEPTH_TEST) || glIsEnabled (GL_CULL_FACE));
        EXPECT_EQ (program, 0);
        EXPECT_EQ (vertexArray, 0);
        gl.bind();
    }

    gpuLogFile().deleteFile();
    {
        Bench bench (false);
        auto& s = *bench.screen;
        s.label = "BrassLarkAmp  VST3";
        s.newOpenGLContextCreated();
        EXPECT_TRUE (s.glFailed);
        s.setMode (0);
        EXPECT_EQ (s.mode, 1);
        bench.calls.clear();
        s.drawInto ({ 0, 0, 64, 32 }, 64, 32); // draws nothing once failed
        EXPECT_TRUE (bench.calls.empty());
    }
    juce::StringArray lines;
    gpuLogFile().readLines (lines);
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].contains ("  BrassLarkAmp  VST3  |  GL: ")) << lines[0];
    EXPECT_TRUE (lines[0].endsWith ("  |  Fake: the fake shader did not build")) << lines[0];
}
TEST (WindscreenGl, WithoutGpuTimesTheClockAroundEverySixtiethFrameStillStepsTheScaleDown)
{
    tonewell::test::GlHarness gl (64, 32);
    if (! gl.failure().empty())
        GTEST_SKIP() << gl.failure();
    gl.bind();
    Bench bench;
    auto& s = *bench.screen;
    bench.world->gpuMs = -1.0f; // timer queries whose results never come
    double renderSeconds = 0.006;
    bench.world->onRender = [&] { bench.t += renderSeconds; };
    s.newOpenGLContextCreated();
    s.setMode (0);
    ASSERT_TRUE (s.attached);
    const auto check = [&] {
        for (int i = 0; i < 60; ++i)
            s.drawInto ({ 0, 0, 64, 32 }, 64, 32);
        bench.t += 1.0;
        s.pulseTick();
    };

    check();
    EXPECT_EQ (s.ringCount.load(), 1); // one timed frame in sixty
    EXPECT_NEAR (s.status().msPerFrame, 6.0f, 0.01f);
    for (int i = 0; i < 3; ++i)
        check();
    EXPECT_FLOAT_EQ (s.renderScale, 1.0f);
    check();
    EXPECT_FLOAT_EQ (s.renderScale, 0.75f);
    EXPECT_EQ (s.message, "scale 0.75: 6.0 ms a frame for 5 s");
    for (int i = 0; i < 5; ++i)
        check();
    EXPECT_FLOAT_EQ (s.renderScale, 0.5f);

    // A world whose GPU times arrive is judged by them alone: a slow wall clock counts for nothing.
    Bench timed;
    timed.world->onRender = [&] { timed.t += 0.05; };
    timed.screen->newOpenGLContextCreated();
    timed.screen->setMode (0);
    for (int c = 0; c < 6; ++c)
    {
        for (int i = 0; i < 60; ++i)
            timed.screen->drawInto ({ 0, 0, 64, 32 }, 64, 32);
        timed.t += 1.0;
        timed.screen->pulseTick();
    }
    EXPECT_FLOAT_EQ (timed.screen->renderScale, 1.0f);
    EXPECT_FLOAT_EQ (timed.screen->status().msPerFrame, 1.5f);
}

// Under Xvfb, a windscreen on screen with its own context: a still read back from a GPU
// frame, and a first frame of another world rendered on the context's thread.
TEST (WindscreenGl, StillsAndFirstFramesComeBackFromTheGlThread)
{
    double t = 1.0;
    auto drive = std::make_unique<FakeDrive>();
    drive->pixels = { 10, 20, 30, 255, 40, 50, 60, 255 };
    drive->pixelWidth = 2;
    drive->pixelHeight = 1;
    Windscreen s (std::move (drive), [&t] { return t; });
    s.setBounds (0, 0, 64, 32);
    s.addToDesktop (0);
    s.setVisible (true);
    s.setMode (2); // no poster: one GPU frame is read back
    auto* messages = juce::MessageManager::getInstance();
    for (int i = 0; i < 200 && ! s.stillImage.isValid() && ! s.glFailed; ++i)
    {
        messages->runDispatchLoopUntil (10);
        s.pulseTick();
    }
    if (s.glFailed || ! s.stillImage.isValid())
        GTEST_SKIP() << "no GL context on this display";
    EXPECT_EQ (s.stillImage.getWidth(), 2);
    EXPECT_EQ (s.stillImage.getPixelAt (1, 0), juce::Colour (40, 50, 60));
    EXPECT_FALSE (s.attached); // the still detached the context again

    s.setMode (0);
    auto other = std::make_unique<FakeDrive>();
    other->pixels = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    other->pixelWidth = other->pixelHeight = 2;
    juce::Image frame;
    bool called = false;
    for (int i = 0; i < 100 && s.context.getRawContext() == nullptr; ++i)
        messages->runDispatchLoopUntil (10);
    s.firstFrame (std::move (other), 2, 2, [&] (juce::Image image) {
        called = true;
        frame = image;
    });
    for (int i = 0; i < 200 && ! called; ++i)
        messages->runDispatchLoopUntil (10);
    ASSERT_TRUE (called);
    ASSERT_TRUE (frame.isValid());
    EXPECT_EQ (frame.getPixelAt (0, 0), juce::Colour (9, 10, 11)); // the last row read is the top
    s.removeFromDesktop();
}

// The painted picture is kept between paints: a new still, a new "1993" frame and a new
// size must each show, and the screen is opaque exactly when it paints a picture.
TEST (Windscreen, PaintsEachNewStillFrameAndSize)
{
    Bench bench;
    auto& s = *bench.screen;
    const auto filled = [] (juce::Colour c) {
        juce::Image image (juce::Image::ARGB, 8, 4, false);
        image.clear (image.getBounds(), c);
        return image;
    };
    const auto shot = [&s] { return s.createComponentSnapshot (s.getLocalBounds()); };

    EXPECT_FALSE (s.isOpaque()); // the live world draws under the host's face
    s.poster = [&] { return filled (juce::Colours::red); };
    s.setMode (2);
    EXPECT_TRUE (s.isOpaque());
    EXPECT_EQ (shot().getPixelAt (200, 50), juce::Colours::red);
    s.stillImage = filled (juce::Colours::blue); // a new picture, maybe at the old one's address
    EXPECT_EQ (shot().getPixelAt (200, 50), juce::Colours::blue);
    s.setBounds (0, 0, 200, 60);
    const auto smaller = shot();
    EXPECT_EQ (smaller.getWidth(), 200);
    EXPECT_EQ (smaller.getPixelAt (150, 40), juce::Colours::blue);

    s.setMode (1);
    EXPECT_TRUE (s.isOpaque());
    const auto first = shot();
    EXPECT_EQ (first.getPixelAt (100, 30), s.cpu.image.getPixelAt (100 * s.cpu.image.getWidth() / 200, 30 * s.cpu.image.getHeight() / 60));
    bench.t += 0.5;
    s.setMode (1);
    s.steering.dragSteer = 1.0f;
    for (int i = 0; i < 5; ++i)
    {
        bench.t += 0.1;
        s.renderCpu (true);
    }
    const auto later = shot();
    bool moved = false;
    for (int x = 0; x < 200 && ! moved; ++x)
        for (int y = 0; y < 60 && ! moved; ++y)
            moved = later.getPixelAt (x, y) != first.getPixelAt (x, y);
    EXPECT_TRUE (moved);
    EXPECT_EQ (later.getPixelAt (150, 50), s.cpu.image.getPixelAt (150 * s.cpu.image.getWidth() / 200, 50 * s.cpu.image.getHeight() / 60));

    s.setMode (0);
    EXPECT_FALSE (s.isOpaque());
}
} // namespace tonewell::brasslark::test
