/*
 * Draws the cockpit's sky with one shader program, both live and as single stills. Creating the
 * context builds the program and starts the clock. Each live frame then reads the atomics the
 * editor wrote, steps the flight state by the time since the last frame and draws it into the
 * glass rectangle; closing the context releases the program. A still starts from a flight of its
 * own, so the live one is left alone, and is rendered by a job on the GL thread that posts the
 * pixels on.
 */
#include "mossden/GlSky.h"

#include "gl/FrameTask.h"
#include "gl/GlProgram.h"
#include "gl/GpuLog.h"
#include "shaders/ShaderLoader.h"

#include <cmath>

namespace tonewell::mossden
{
using namespace juce::gl;

namespace
{
int even (double v)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return (int) std::nearbyint (v);
}
} // namespace

GlSky::GlSky (juce::OpenGLContext& c, const juce::String& host) : context (c), hostText (host)
{
    // A zero width and height make renderOpenGL stop after its black clear until place() has
    // stored real ones.
    for (auto& p : placement)
        p = 0;
}

GlSky::~GlSky() = default;

double GlSky::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

void GlSky::place (const Placement& p)
{
    // renderOpenGL reads these back by index, so the order must match there: 0 to 3 glass, 4 to 7
    // windshield, 8 and 9 the whole size.
    const float values[] = { p.glassX, p.glassY, p.glassW, p.glassH, p.shieldX, p.shieldY, p.shieldW, p.shieldH, p.width, p.height };
    for (size_t i = 0; i < placement.size(); ++i)
        placement[i].store (values[i]);
}

void GlSky::newOpenGLContextCreated()
{
    if (! context.areShadersAvailable())
    {
        gpuLog (hostText, gl::describeRenderer(), "the sky: this GL runs no shaders");
        failed = true;
        return;
    }
    GLint major = 0, minor = 0;
    glGetIntegerv (GL_MAJOR_VERSION, &major);
    glGetIntegerv (GL_MINOR_VERSION, &minor);
    // GL before 3.0 does not know these two queries and raises an error; the version then goes to
    // headerFor as 0, 0.
    if (glGetError() != GL_NO_ERROR)
        major = minor = 0;
    const auto header = SkyProgram::headerFor (major, minor);
    const auto vertex = vertexOverride.empty() ? shaders::load ("mossden/sky.vert", {}) : vertexOverride;
    const auto fragment = fragmentOverride.empty() ? shaders::load ("mossden/sky.frag", {}) : fragmentOverride;
    if (! sky.build (vertex, fragment, header, linkError))
    {
        gpuLog (hostText, gl::describeRenderer(), "the sky: its shader did not build — " + linkError);
        failed = true;
        return;
    }
    // Without this the first frame's time step would be counted from zero.
    lastTime = now();
}

void GlSky::renderOpenGL()
{
    glClearColor (0, 0, 0, 1);
    glClear (GL_COLOR_BUFFER_BIT);
    const double s = context.getRenderingScale();
    const float W = placement[8].load(), H = placement[9].load();
    const int wpx = even (W * s), hpx = even (H * s);
    if (sky.program == 0 || wpx < 1 || hpx < 1)
        return;
    const double t = now();
    const double dt = t - lastTime;
    lastTime = t;
    Heard take { 0, 0 };
    if (heard && lit && lit())
        take = heard();
    stepFlight (state, dt, flight.load(), steer.load(), take);

    const float gx = placement[0], gy = placement[1], gw = placement[2], gh = placement[3];
    const float wx = placement[4], wy = placement[5], ww = placement[6], wh = placement[7];
    // GL counts y from the bottom, so each rectangle's lower edge is taken from the full height.
    // At scale 1.5 and height 600, a glass from y 20 to 320 starts at 900 - 480 = 420 pixels.
    sky.draw (uniformsOf (state), even (gx * s), hpx - even ((gy + gh) * s), even (gw * s), even (gh * s), (float) even (wx * s),
              (float) (hpx - even ((wy + wh) * s)), (float) even (ww * s), (float) even (wh * s));
    glViewport (0, 0, wpx, hpx);
}

void GlSky::openGLContextClosing()
{
    sky.release();
}

juce::Point<int> GlSky::firstFrameSize (juce::Rectangle<float> glass, float scale)
{
    return { even (glass.getWidth() * scale), even (glass.getHeight() * scale) };
}

void GlSky::firstFrame (float travel, juce::Rectangle<float> glass, juce::Rectangle<float> windshield, float scale,
                        std::function<void (juce::Image)> done)
{
    const auto size = firstFrameSize (glass, scale);
    const int w = size.x, h = size.y;
    if (failed || ! context.isAttached() || context.getRawContext() == nullptr || w < 1 || h < 1)
    {
        gl::postFrame ({ std::move (done), nullptr }, 0, 0);
        return;
    }
    const float ox = (windshield.getX() - glass.getX()) * scale;
    // The windshield's lower edge above the glass's lower edge. Glass y 20, height 300 and
    // windshield y 50, height 200 at scale 2 give 600 - (30 + 200) * 2 = 140.
    const float oy = (float) h - (windshield.getY() - glass.getY() + windshield.getHeight()) * scale;
    const float sw = windshield.getWidth() * scale, sh = windshield.getHeight() * scale;
    Flight fresh;
    fresh.speed = cruiseSpeed (std::clamp (travel, 0.0f, 1.0f), glSpeeds);
    fresh.distance = 0;
    auto task = std::make_shared<gl::FrameTask> (gl::FrameTask { std::move (done), nullptr });
    // The closing `false` means the caller does not wait. The job uses `this`, so the sky must
    // still exist when it runs.
    context.executeOnGLThread (
        [this, task, fresh, w, h, ox, oy, sw, sh] (juce::OpenGLContext&) {
            auto pixels = sky.renderOffscreen (uniformsOf (fresh), w, h, ox, oy, sw, sh);
            // Asked before the move below, which empties the vector.
            const bool any = ! pixels.empty();
            task->pixels = std::make_shared<std::vector<uint8_t>> (std::move (pixels));
            gl::postFrame (std::move (*task), any ? w : 0, any ? h : 0);
        },
        false);
}
} // namespace tonewell::mossden
