/*
 * Shows one driving scene in three ways and moves between them as the GPU allows. The message
 * thread chooses the mode, attaches or releases the GL context and asks for frames; renderView, on
 * the GL thread, passes the controls on, draws, and leaves timings and still pixels behind.
 * pulseTick closes the loop: it reads those results, requests the next frame, changes the scale or
 * switches to the processor view. A still travels from takeStill through stillWanted, renderView
 * and stillReady to pickUpStill. The constructor attaches nothing, so setMode or applyMode has to
 * follow it.
 */
#include "dashboard/Windscreen.h"

#include "gl/CurrentContext.h"
#include "gl/FrameTask.h"
#include "gl/GlProgram.h"
#include "gl/GpuLog.h"

#include <algorithm>
#include <ctime>
#include <mutex>

namespace tonewell::brasslark
{
namespace
{
double hiResSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

double secondsSinceMidnightUtc()
{
    // Unix time counts days of exactly 86400 seconds, so the remainder is the time of day: 90000
    // gives 3600, one o'clock.
    const auto t = std::time (nullptr);
    return (double) (t % 86400);
}

CpuView::Clocks filled (CpuView::Clocks clocks, const std::function<double()>& clock)
{
    // Only an empty clock is replaced, so a caller can supply one of the two and leave the other
    // to its default.
    if (! clocks.now)
        clocks.now = clock;
    if (! clocks.secondsSinceMidnight)
        clocks.secondsSinceMidnight = secondsSinceMidnightUtc;
    return clocks;
}

// What every GL user of the host's context may expect after a world has drawn.
void neutralGlState (bool viewportToo, int width, int height)
{
    using namespace juce::gl;
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glDisable (GL_DEPTH_TEST);
    glDisable (GL_CULL_FACE);
    glDisable (GL_SCISSOR_TEST);
    glDisable (GL_BLEND);
    glBindVertexArray (0);
    glUseProgram (0);
    if (viewportToo)
        glViewport (0, 0, width, height);
}
} // namespace

// Members initialise in the order the class declares them, so cpu copies clockIn before clock
// moves it away. Declaring clock ahead of cpu would leave cpu with a moved-from function.
Windscreen::Windscreen (std::unique_ptr<Drive> driveIn, std::function<double()> clockIn, CpuView::Clocks cpuClocks)
    : drive (std::move (driveIn)),
      cpu (filled (std::move (cpuClocks), clockIn ? clockIn : std::function<double()> (hiResSeconds))),
      clock (clockIn ? std::move (clockIn) : std::function<double()> (hiResSeconds)),
      pulse (this, [this] { pulseTick(); })
{
    jassert (drive != nullptr);
    for (auto& t : frameTimes)
        t.store (0.0f);
    // JUCE wants the renderer, version and painting flags set before the context is attached,
    // hence here and not in attach(). With continuous repainting off, frames come on request
    // instead of in a free-running loop.
    context.setRenderer (this);
    context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    context.setComponentPaintingEnabled (false);
    context.setContinuousRepainting (false);
    lastRepaint = lastCheck = now();
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

Windscreen::~Windscreen()
{
    // Closing the own context releases the world's GL objects on its thread first.
    if (attached && host == nullptr)
        context.detach();
    attached = false;
    cue = false;
}

double Windscreen::now() const
{
    return clock();
}

//==============================================================================
void Windscreen::setMode (int m)
{
    // wantedMode keeps the request, while mode may fall back to 1 once the GL build has failed.
    wantedMode = mode = m;
    message = {};
    renderScale = maxScale;
    frameMs = -1.0f;
    gpuFrames = 0;
    // Moving the read mark up to the write count skips timings from before the switch. The
    // counters below are reset with it, so a slow streak in one mode cannot lower the scale in
    // another.
    ringRead = ringCount.load();
    cpu.frames = 0;
    cpu.ms = -1.0f;
    slowChecks = calmChecks = 0;
    lastCheck = now();
    applyMode();
}

void Windscreen::attach()
{
    if (attached)
        return;
    cue = false;
    if (host == nullptr)
        context.attachTo (*this);
    // holdHost() reads this flag, so it is set first. In a host's context it is also what lets
    // drawInto() draw.
    attached = true;
    holdHost();
}

void Windscreen::detach()
{
    if (! attached)
        return;
    if (host == nullptr)
        context.detach();
    // Cleared before holdHost(), which would otherwise still count this view as a user and keep
    // the host attached.
    attached = false;
    cue = false;
    holdHost();
}

// A host's context attached to its whole editor composites the editor's every repaint on
// the GPU: it stays attached only while this windscreen or a queued first frame wants it.
void Windscreen::holdHost()
{
    if (host == nullptr || hostTarget == nullptr)
        return;
    // A queued first frame keeps the host attached even in modes that need no GPU, so a mode
    // change cannot close the context under a waiting job.
    const bool wanted = attached || hostJobs > 0;
    const bool on = host->getTargetComponent() != nullptr;
    if (wanted && ! on)
    {
        host->attachTo (*hostTarget);
    }
    else if (! wanted && on)
    {
        // Closing runs the host's openGLContextClosing, which releases the world's GL objects.
        host->detach();
        hostTarget->repaint();
    }
}

void Windscreen::repaintContext()
{
    if (host != nullptr)
        host->triggerRepaint();
    else if (attached)
        context.triggerRepaint();
}

void Windscreen::setHost (juce::OpenGLContext* hostContext, juce::Component* target)
{
    // The own context goes before the host pointer changes, because attach() and detach() choose
    // the context by that pointer. This leaves attached false, so a live view needs applyMode()
    // afterwards.
    if (attached && host == nullptr)
    {
        context.detach();
        attached = false;
        cue = false;
    }
    host = hostContext;
    hostTarget = host != nullptr ? target : nullptr;
    showOpaque();
    holdHost();
}

void Windscreen::applyMode()
{
    // Drops a still requested or read back earlier, so the pulse cannot pick it up in the new
    // mode.
    stillReady = stillWanted = false;
    if (mode == 2)
    {
        showOpaque();
        takeStill();
        return;
    }
    if (posterShown)
    {
        stillImage = {};
        posterShown = false;
    }
    if (mode == 0 && glFailed)
    {
        mode = 1;
        stillReady = stillWanted = false;
    }
    // Opacity depends on the final mode, so this follows the fallback above.
    showOpaque();
    if (mode == 0)
    {
        attach();
        repaint();
        repaintContext();
        return;
    }
    detach();
    // One frame drawn at once gives paint() a picture before the next pulse.
    renderCpu (false);
    repaint();
}

void Windscreen::takeStill()
{
    // An invalid picture leaves posterShown false: the still is then rendered instead, and the
    // poster is asked again next time.
    if (poster && ! posterShown)
    {
        const auto picture = poster();
        if (picture.isValid())
        {
            stillImage = picture;
            posterShown = true;
        }
    }
    if (posterShown)
    {
        detach();
        repaint();
        return;
    }
    if (glFailed)
    {
        detach();
        renderCpu (false);
        // Assigning a juce::Image shares its pixels, so the still takes a copy; later processor
        // frames drawn into the same image would otherwise change it.
        stillImage = cpu.image.isValid() ? cpu.image.createCopy() : juce::Image();
        repaint();
        return;
    }
    attach();
    // The request has to be up before the repaint is triggered, or the frame could be drawn as an
    // ordinary one and no still would follow.
    stillWanted = true;
    repaintContext();
}

CpuView::Inputs Windscreen::cpuInputs() const
{
    CpuView::Inputs in;
    in.width = getWidth();
    in.height = getHeight();
    in.renderScale = renderScale.load();
    in.look = drive->cpuLook();
    in.gear = gear.load();
    in.turbo = turbo.load();
    in.hold = hold.load();
    in.steer = steering.total();
    return in;
}

void Windscreen::renderCpu (bool advance)
{
    cpu.render (cpuInputs(), advance);
}

void Windscreen::showOpaque()
{
    // In the host's context the world draws under the face, so the live view paints nothing.
    setOpaque (host == nullptr || mode != 0);
}

Windscreen::Status Windscreen::status() const
{
    Status s;
    s.mode = mode;
    s.renderScale = renderScale.load();
    s.fps = fps;
    s.glFailed = glFailed.load();
    s.message = message;
    if (mode == 0)
    {
        // A reading of -1 means that no frame has been timed since the last change of mode or
        // scale.
        s.msPerFrame = frameMs.load();
        s.width = viewWidth.load();
        s.height = viewHeight.load();
    }
    else if (mode == 1)
    {
        s.msPerFrame = cpu.ms;
        s.width = cpu.image.getWidth();
        s.height = cpu.image.getHeight();
    }
    else
    {
        s.msPerFrame = 0.0f;
        s.width = stillImage.isValid() ? stillImage.getWidth() : 0;
        s.height = stillImage.isValid() ? stillImage.getHeight() : 0;
    }
    return s;
}

float Windscreen::speedKmh() const
{
    // The inner max keeps the upper bound at 1 or more, since std::clamp is undefined when its
    // upper bound lies below the lower one.
    const int g = std::clamp (gear.load(), 1, std::max (1, drive->gearCount()));
    if (mode == 0)
        return 3.6f * pace.load();
    if (mode == 1)
    {
        // Each gear has its own divisor for cpu.speed, and gears above 4 share the last. In gear 2
        // a cpu.speed of 5 gives exactly 3.6 times speedFor (2, false).
        static constexpr float divisors[] = { 2, 5, 10, 16 };
        return 3.6f * drive->speedFor (g, false) * (float) cpu.speed / divisors[std::min (g, 4) - 1];
    }
    return hold ? 0.0f : 3.6f * drive->speedFor (g, turbo);
}

//==============================================================================
void Windscreen::mouseDown (const juce::MouseEvent& e)
{
    if (isShowing())
        grabKeyboardFocus();
    dragAnchorX = (float) e.x;
}

void Windscreen::mouseDrag (const juce::MouseEvent& e)
{
    // Full steering takes a drag of a quarter of the width, 200 pixels in a view 800 wide. The
    // floor of 40 keeps a narrow view from steering too sharply and rules out a division by zero.
    const float divisor = std::max (0.25f * (float) getWidth(), 40.0f);
    steering.dragSteer = juce::jlimit (-1.0f, 1.0f, ((float) e.x - dragAnchorX) / divisor);
    if (steering.onSteer)
        steering.onSteer (steering.total());
}

void Windscreen::mouseUp (const juce::MouseEvent&)
{
    // Only the drag's share is dropped; keySteer is left alone, so an arrow still held keeps its
    // effect.
    steering.dragSteer = 0.0f;
    if (steering.onSteer)
        steering.onSteer (steering.total());
}

bool Windscreen::hitTest (int x, int y)
{
    bool clicksSelf = false, clicksChildren = false;
    getInterceptsMouseClicks (clicksSelf, clicksChildren);
    if (! clicksSelf)
        return false;
    if (getWidth() <= 0 || getHeight() <= 0)
        return true;
    // Half a pixel is added to test pixel centres: in a view 200 wide, x = 0 becomes 0.0025 and x
    // = 199 becomes 0.9975. The check above keeps an empty view from dividing by zero.
    return drive->hitTest (((float) x + 0.5f) / (float) getWidth(), ((float) y + 0.5f) / (float) getHeight());
}

bool Windscreen::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Claiming the arrows stops JUCE from offering them to the parents. The steering itself
    // happens in keyStateChanged(), which is told of releases as well as presses.
    return code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
}

bool Windscreen::keyStateChanged (bool)
{
    return steering.keysChanged();
}

void Windscreen::focusLost (FocusChangeType)
{
    // The release of a held arrow goes to whatever has the focus next, so without this the key
    // steering would stick.
    steering.keySteer = 0.0f;
    if (steering.onSteer)
        steering.onSteer (steering.total());
}

void Windscreen::resized()
{
    // A rendered still fits one size, so it is taken again, while a poster is only repainted. The
    // "1993" view needs nothing here, as cpuInputs() reads the size for each frame.
    if (mode == 2)
        takeStill();
}

void Windscreen::paint (juce::Graphics& g)
{
    if (host != nullptr && mode == 0)
        return;
    const auto& picture = mode == 1 ? cpu.image : stillImage;
    if (mode == 0 || ! picture.isValid() || picture.getWidth() < 1 || picture.getHeight() < 1 || getWidth() < 1 || getHeight() < 1)
    {
        g.fillAll (juce::Colours::black);
        return;
    }
    // A view 800 units wide at a factor of 1.5 gets a picture of 1200 pixels; the transform at the
    // end scales it by 800/1200, so picture and screen pixels coincide.
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int w = std::max (1, juce::roundToInt ((float) getWidth() * s)), h = std::max (1, juce::roundToInt ((float) getHeight() * s));
    const auto& image = fitted (picture, w, h);
    // The picture is at the paint's pixel size already: the "1993" frame's big pixels are
    // copied as they are (nearest), which also spares resampling a whole frame each paint.
    if (mode == 1)
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) getWidth() / (float) w, (float) getHeight() / (float) h));
}

// The picture over black at w x h pixels. The "1993" frame is blown up by nearest pixel, as
// its blocky look wants; the still is resampled smoothly.
const juce::Image& Windscreen::fitted (const juce::Image& picture, int w, int h)
{
    // Comparing two images tells whether they share pixel data, not whether those pixels have
    // changed, so the processor view's frame number joins the cache test.
    const unsigned frame = mode == 1 ? cpu.drawn : 0u;
    if (shown.isValid() && shown.getWidth() == w && shown.getHeight() == h && shownMode == mode
        && shownFrom == picture && shownFrame == frame)
        return shown;
    if (! shown.isValid() || shown.getWidth() != w || shown.getHeight() != h)
        shown = juce::Image (juce::Image::RGB, w, h, false);
    shownMode = mode;
    shownFrom = picture;
    shownFrame = frame;
    if (mode != 1 || picture.getFormat() != juce::Image::ARGB)
    {
        juce::Graphics g (shown);
        g.fillAll (juce::Colours::black);
        g.setImageResamplingQuality (mode == 1 ? juce::Graphics::lowResamplingQuality : juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (picture, juce::AffineTransform::scale ((float) w / (float) picture.getWidth(), (float) h / (float) picture.getHeight()));
        return shown;
    }
    const int pw = picture.getWidth(), ph = picture.getHeight();
    // Source columns are worked out once and reused for each row. With pw = 320 and w = 1280, x =
    // 5 gives 1600 / 1280 = 1. The 64-bit product avoids overflow at large sizes.
    columns.resize ((size_t) w);
    for (int x = 0; x < w; ++x)
        columns[(size_t) x] = std::min (pw - 1, (int) ((int64_t) x * pw / w));
    const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (shown, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
    {
        // Premultiplied pixels over black are their own colour channels.
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (std::min (ph - 1, (int) ((int64_t) y * ph / h))));
        auto* out = to.getLinePointer (y);
        for (int x = 0; x < w; ++x, out += to.pixelStride)
            reinterpret_cast<juce::PixelRGB*> (out)->set (row[columns[(size_t) x]]);
    }
    return shown;
}

//==============================================================================
void Windscreen::newOpenGLContextCreated()
{
    std::string error;
    // The order matters: the shader language can be asked only of a current context, and buildGl()
    // runs only when both tests pass.
    const bool shaders = gl::contextIsCurrent() && juce::OpenGLShaderProgram::getLanguageVersion() > 0.0;
    if (shaders && drive->buildGl())
    {
        lastRenderTime = now();
        return;
    }
    // This runs on the GL thread, so it only raises the flag. The pulse acts on it from the
    // message thread, where the mode and the components may be changed.
    glFailed = true;
    error = shaders ? drive->glError() : "this GL runs no shaders";
    gpuLog (label, gl::describeRenderer(), std::string (drive->name()) + ": " + (error.empty() ? "its GPU view would not start" : error));
    lastRenderTime = now();
}

void Windscreen::renderOpenGL()
{
    using namespace juce::gl;
    const double r = context.getRenderingScale();
    glClearColor (0, 0, 0, 1);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    renderView (0, 0, juce::roundToInt (getWidth() * r), juce::roundToInt (getHeight() * r));
}

void Windscreen::openGLContextClosing()
{
    // The context is still current here, so this is the last chance to free the world's GL
    // objects.
    cue = false;
    drive->releaseGl();
}

void Windscreen::drawInto (juce::Rectangle<int> area, int width, int height)
{
    if (host == nullptr || ! attached || glFailed)
        return;
    // GL counts rows from the bottom: an area at y = 10 and 200 high, in a framebuffer 600 high,
    // starts at 600 - 10 - 200 = 390.
    renderView (area.getX(), height - area.getY() - area.getHeight(), area.getWidth(), area.getHeight());
    neutralGlState (true, width, height);
}

void Windscreen::renderView (int x, int y, int w, int h)
{
    if (w < 1 || h < 1 || glFailed)
        return;
    const double t = now();
    const double dt = t - lastRenderTime;
    lastRenderTime = t;
    drive->setGear (gear);
    drive->setTurbo (turbo);
    drive->setHold (hold);
    drive->setSteer (steering.total());
    drive->setWipers (wipers);
    const int bits = lights;
    drive->setLights ((bits & 1) != 0, (bits & 2) != 0);
    const bool l = lit ? lit() : false;
    drive->setLit (l);
    drive->setAux (0.0f);
    if (l && ear)
    {
        const auto heard = ear();
        drive->hear (heard.level, heard.attack);
    }
    // Read once, because the message thread may change the flag mid-frame while settling and live
    // state have to agree. A live step is capped at 0.05 s, so after a pause of 2 s the world
    // moves on by 0.05 s instead of jumping.
    const bool still = stillWanted;
    if (still)
        drive->settle (gear, turbo);
    else
        drive->step (std::clamp (dt, 0.0, 0.05));
    pace = drive->pace();
    drive->setLive (! still);
    // A world that gives no GPU time (no timer queries, or results that never come) is
    // timed by the clock around every 60th render instead, the pipeline drained both sides.
    const bool wallTimed = ! gpuTimed && wallFrames++ % 60 == 0;
    // gpuTimed still holds the previous frame's result. It starts false with wallFrames at 0, so
    // the first frame is timed by the clock, and the 61st next if GPU times stay away.
    const double wallStart = wallTimed ? finishedNow() : 0.0;
    drive->render (w, h, 0, x, y, renderScale);
    const double wallEnd = wallTimed ? finishedNow() : 0.0;
    cue = drive->cue();
    float m = drive->frameMs();
    gpuTimed = m >= 0.0f;
    if (! gpuTimed && wallTimed)
        m = (float) ((wallEnd - wallStart) * 1000.0);
    if (gpuTimed || wallTimed)
        frameMs = m; // between wall-timed frames the last reading stands
    if (m >= 0.0f)
    {
        // The mask wraps the index, so sample 256 overwrites sample 0. The count itself keeps
        // growing, which tells takeFrameTime() how many samples have come in since its last call.
        const int n = ringCount.fetch_add (1);
        frameTimes[(size_t) (n & 255)] = m;
    }
    viewWidth = drive->viewWidth();
    viewHeight = drive->viewHeight();
    ++gpuFrames;
    // The exchange yields false if the message thread withdrew the request during this frame, and
    // nothing is read back. Pixels and size change together under the lock that pickUpStill() also
    // takes.
    if (still && stillWanted.exchange (false))
    {
        const std::lock_guard<gl::InheritingMutex> held (stillMutex);
        if (drive->readPixels (stillPixels, stillWidth, stillHeight))
            stillReady = true;
    }
}

double Windscreen::finishedNow() const
{
    // glFinish blocks until the GPU is done. Before the render it clears earlier work, and after
    // it waits for this frame, so the difference is this frame's cost.
    if (gl::contextIsCurrent())
        juce::gl::glFinish();
    return now();
}

//==============================================================================
void Windscreen::firstFrame (std::unique_ptr<Drive> other, int w, int h, std::function<void (juce::Image)> done)
{
    auto* inUse = host != nullptr ? host : &context;
    // A host this windscreen attaches is attached for the job if its editor is on screen;
    // its native context then comes up on the render thread, before the job runs there.
    const bool managed = host != nullptr && hostTarget != nullptr;
    const bool live = managed ? hostTarget->isShowing() && ! hostTarget->getLocalBounds().isEmpty()
                              : inUse->isAttached() && inUse->getRawContext() != nullptr;
    if (other == nullptr || glFailed || w < 1 || h < 1 || ! live)
    {
        // A refusal takes the same route as a finished frame, with null pixels and a size of 0.
        gl::postFrame ({ std::move (done), nullptr }, 0, 0);
        return;
    }
    std::shared_ptr<void> hostHeld;
    if (managed)
    {
        // Let go of the host when the job is gone, whether it ran or the context dropped it.
        ++hostJobs;
        holdHost();
        juce::Component::SafePointer<Windscreen> self (this);
        // This pointer owns no object, only a deleter, which shared_ptr runs even for null. The
        // last copy may die on the GL thread, so callAsync brings the count back to the message
        // thread, and the SafePointer covers a windscreen deleted meanwhile.
        hostHeld = std::shared_ptr<void> (nullptr, [self] (void*) {
            juce::MessageManager::callAsync ([self] {
                if (auto* screen = self.getComponent())
                {
                    --screen->hostJobs;
                    screen->holdHost();
                }
            });
        });
    }
    // The job is stored as a std::function, which needs a copyable lambda, so sole ownership
    // becomes shared.
    std::shared_ptr<Drive> world (std::move (other));
    // Copied now, so the picture shows the controls as they stood at the call, however late the
    // job runs.
    const int g = gear, wipe = wipers, bits = lights;
    const bool t = turbo, held = hold;
    inUse->executeOnGLThread (
        [world, g, t, held, wipe, bits, w, h, done, hostHeld] (juce::OpenGLContext&) {
            auto pixels = std::make_shared<std::vector<uint8_t>>();
            int w2 = 0, h2 = 0;
            if (world->buildGl())
            {
                world->setGear (g);
                world->setTurbo (t);
                world->setHold (held);
                world->setLive (false);
                world->setSteer (0.0f);
                world->setWipers (wipe);
                world->setLights ((bits & 1) != 0, (bits & 2) != 0);
                world->settle (g, t);
                world->render (w, h, 0, 0, 0, 1.0f);
                if (! world->readPixels (*pixels, w2, h2))
                    pixels.reset();
            }
            else
            {
                pixels.reset();
            }
            // The pixels are in ordinary memory by now, so the world's GL objects can go while the
            // context is current. The viewport is left alone, as the framebuffer's size is not
            // known here.
            world->releaseGl();
            neutralGlState (false, 0, 0);
            gl::postFrame ({ done, pixels }, w2, h2);
        },
        false);
}

//==============================================================================
void Windscreen::pulseTick()
{
    const double t = now();
    const bool c = mode == 0 && attached && ! glFailed && cue.load();
    if (c != cueSeen)
    {
        cueSeen = c;
        if (auto* parent = getParentComponent())
            parent->repaint();
    }

    // The rate uses the time really elapsed: 90 frames in 1.5 s give 60. Exchanging the GPU
    // counter for 0 loses no frame that finishes meanwhile.
    if (t - lastCheck >= 1.0)
    {
        int frames = 0;
        if (mode != 0)
            frames = cpu.frames;
        else
            frames = gpuFrames.exchange (0);
        cpu.frames = 0;
        fps = (float) (frames / (t - lastCheck));
        lastCheck = t;
        if (glFailed && mode == 0)
        {
            // applyMode() follows rather than setMode(), which would wipe this message and
            // overwrite wantedMode.
            message = "the GPU's shaders did not build";
            mode = 1;
            applyMode();
        }
        else if (frames > 0 && adaptive)
        {
            if (mode == 1)
                judge (cpu.ms);
            else if (mode == 0)
                judge (takeFrameTime());
        }
    }

    if (mode != 2)
    {
        // The 4 ms of slack admit a slightly early pulse. At 60 Hz the limit is 12.7 ms, so a
        // pulse after 16.6 ms repaints, while on a 120 Hz display the one after 8.3 ms is skipped.
        if (t - lastRepaint >= 1.0 / refreshHz - 0.004)
        {
            lastRepaint = t;
            if (mode == 1)
            {
                renderCpu (true);
                repaint();
            }
            else if (attached)
            {
                repaintContext();
            }
        }
    }
    else if (stillReady.exchange (false))
    {
        pickUpStill();
    }
    else if (glFailed && attached)
    {
        // The world's GL build failed while a still was awaited: no GPU frame will come, so
        // the still is the "1993" view's and the context goes.
        stillWanted = false;
        takeStill();
    }
}

float Windscreen::takeFrameTime()
{
    const unsigned count = (unsigned) ringCount.load();
    // Takes the samples since the last call, at most the newest 256. With a count of 1000, a mark
    // of 900 starts at 900, but a mark of 500 starts at 744, the older ones being overwritten.
    // Unsigned arithmetic keeps the difference right when the counter wraps.
    const unsigned first = count - (unsigned) ringRead < 257u ? (unsigned) ringRead : count - 256u;
    medianScratch.clear();
    for (unsigned i = first; i != count; ++i)
        medianScratch.push_back (frameTimes[i & 255u].load());
    ringRead = (int) count;
    if (medianScratch.empty())
        return -1.0f;
    const auto middle = medianScratch.begin() + (std::ptrdiff_t) (medianScratch.size() / 2);
    // Only the middle value is put in place, which is cheaper than a full sort; of four samples it
    // is the third smallest. A median keeps single hitches from moving the scale.
    std::nth_element (medianScratch.begin(), middle, medianScratch.end());
    return *middle;
}

void Windscreen::judge (float t)
{
    if (t > 4.0f)
    {
        calmChecks = 0;
        // Four slow checks return here and the fifth acts. The scale then falls from 1 to 0.75 and
        // later to 0.5, where it stays; the limits sit just above each step to absorb rounding.
        if (slowChecks++ < 4)
            return;
        const auto text = juce::String (t, 1) + " ms a frame for " + "5" + " s";
        const float s = renderScale;
        if (s > 0.76f)
        {
            renderScale = 0.75f;
            message = "scale 0.75: " + text;
        }
        else if (s > 0.51f)
        {
            renderScale = 0.5f;
            message = "scale 0.5: " + text;
        }
        else
        {
            return;
        }
        // Timings taken at the larger scale are discarded, or they would count against the new
        // one.
        frameMs = -1.0f;
        ringRead = ringCount.load();
        cpu.ms = -1.0f;
        slowChecks = calmChecks = 0;
        return;
    }
    // A second without a timing is neither slow nor calm, so both counts stand.
    if (t < 0.0f)
        return;
    slowChecks = 0;
    const float s = renderScale;
    const float next = std::min (s < 0.74f ? 0.75f : 1.0f, maxScale);
    // Predicts the cost of the next scale. From 0.5 to 0.75 the ratio is 1.5, squared to 2.25 in
    // the live view: a frame of 1.2 ms is expected to take 2.7 ms and passes, one of 1.4 ms would
    // take 3.15 and does not.
    float r = next / std::max (s, 0.01f);
    if (mode == 0)
        r *= r;
    // The limit of 3 ms lies below the 4 ms that count as slow, so a step up is not undone at
    // once. The 30th calm check without a break steps up.
    if (next > s + 0.01f && t * r < 3.0f)
    {
        if (calmChecks++ >= 29)
            stepUpScale();
    }
    else
    {
        calmChecks = 0;
    }
}

void Windscreen::stepUpScale()
{
    const float s = renderScale;
    // Worked out again because this method is public and can be called without judge().
    const float next = std::min (s < 0.74f ? 0.75f : 1.0f, maxScale);
    if (s + 0.01f >= next)
        return;
    renderScale = next;
    message = "scale " + juce::String (next, 2) + ": calm again";
    frameMs = -1.0f;
    ringRead = ringCount.load();
    cpu.ms = -1.0f;
    slowChecks = calmChecks = 0;
}

void Windscreen::pickUpStill()
{
    {
        const std::lock_guard<gl::InheritingMutex> held (stillMutex);
        // The loop reads four bytes a pixel unchecked, so a buffer too small for its stated size
        // is ignored and the earlier picture stays.
        if (stillWidth > 0 && stillHeight > 0 && stillPixels.size() >= (size_t) stillWidth * (size_t) stillHeight * 4)
        {
            juce::Image image (juce::Image::ARGB, stillWidth, stillHeight, false);
            juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
            for (int i = 0; i < stillHeight; ++i)
            {
                // Rows are stored bottom first, as GL reads them: with 100 rows, image row 0 comes
                // from buffer row 99. The fourth byte is skipped, which makes the still opaque.
                const uint8_t* row = stillPixels.data() + (size_t) (stillHeight - 1 - i) * (size_t) stillWidth * 4;
                for (int x = 0; x < stillWidth; ++x)
                    out.setPixelColour (x, i, juce::Colour (row[4 * x], row[4 * x + 1], row[4 * x + 2]));
            }
            stillImage = image;
        }
    }
    // Done outside the lock, since closing a context waits for the GL thread, which may itself be
    // waiting for stillMutex.
    detach();
    repaint();
}
} // namespace tonewell::brasslark
