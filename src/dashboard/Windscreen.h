#pragma once

#include "dashboard/CpuView.h"
#include "gl/InheritingMutex.h"
#include "gl/Steering.h"
#include "worlds/Drive.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell::worlds
{
// One level reading of the playing for a world: the linear peak since the last reading and
// the largest onset ratio (1.0 when nothing new was measured).
struct Ear
{
    struct Heard
    {
        float level = 0.0f;
        float attack = 1.0f;
    };
};
} // namespace tonewell::worlds

namespace tonewell::brasslark
{
// The component behind the dashboard glass that shows one world, which it owns, in one of
// three modes: 0 the world drawn live with OpenGL, 1 the processor-drawn "1993" view,
// 2 a still picture. It renders through its own OpenGL context, or inside a host editor's
// context, whose renderer calls drawInto. Every GPU frame hands the editor's controls to
// the world, steps or settles it, renders it and records the frame time for the pulse,
// which paces repaints, adapts the render scale and falls back to the "1993" view when the
// world's GL build failed.
//
// Threads: the message thread owns everything but the GPU frame, the GL callbacks and the
// first-frame job, which run on the GL thread of the context in use. Values crossing the
// two are the atomics below; the still read-back is guarded by stillMutex. The GPU frame
// never allocates once the world is built.
class Windscreen : public juce::Component,
                   public juce::OpenGLRenderer
{
public:
    struct Status
    {
        int mode = 0;
        float renderScale = 1.0f;
        float msPerFrame = -1.0f;
        float fps = 0.0f;
        int width = 0, height = 0;
        bool glFailed = false;
        juce::String message;
    };

    // clock: seconds of a monotonic clock (the high-resolution counter when empty); the CPU
    // view's world seed reads the time of day unless cpuClocks says otherwise.
    explicit Windscreen (std::unique_ptr<Drive> drive, std::function<double()> clock = {}, CpuView::Clocks cpuClocks = {});
    ~Windscreen() override;

    // Message thread.
    void setMode (int m);
    void applyMode();
    Status status() const;
    float speedKmh() const;
    void takeStill();
    void renderCpu (bool advance);
    // Renders one posed frame of another world off-screen; done gets the picture (null when
    // it cannot be had) on a later message-thread turn, never synchronously.
    void firstFrame (std::unique_ptr<Drive> other, int w, int h, std::function<void (juce::Image)> done);
    // A host editor draws the world in its own context from now on. Given the component the
    // host's context belongs on, the windscreen attaches the context to it only while a GPU
    // frame is wanted (the live view, a still being read back, a first frame) and detaches
    // it otherwise, so the face paints without GL; without one the host keeps its context.
    void setHost (juce::OpenGLContext* hostContext, juce::Component* hostTarget = nullptr);
    // The pulse's work, once per display refresh; public so tests can drive it.
    void pulseTick();
    void stepUpScale();

    // GL thread of a host editor: one GPU frame into `area` (pixels, y from the top) of a
    // framebuffer of width x height, then neutral GL state.
    void drawInto (juce::Rectangle<int> area, int width, int height);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    std::unique_ptr<Drive> drive;
    juce::OpenGLContext context;
    juce::OpenGLContext* host = nullptr;
    juce::Component* hostTarget = nullptr;
    bool attached = false;
    int hostJobs = 0; // first frames queued on a managed host's context; message thread
    std::atomic<bool> glFailed { false };
    juce::String label { "a windscreen of no amp" };
    std::atomic<float> frameMs { -1.0f };
    std::atomic<float> pace { 2.4f };
    std::atomic<int> gpuFrames { 0 };
    std::array<std::atomic<float>, 256> frameTimes {};
    std::atomic<int> ringCount { 0 };
    std::atomic<int> viewWidth { 0 }, viewHeight { 0 };
    double lastRenderTime = 0;
    CpuView cpu;
    std::atomic<bool> stillWanted { false }, stillReady { false };
    gl::InheritingMutex stillMutex;
    std::vector<uint8_t> stillPixels;
    int stillWidth = 0, stillHeight = 0;
    juce::Image stillImage;
    std::function<juce::Image()> poster;
    bool posterShown = false;
    std::atomic<int> gear { 1 };
    std::atomic<bool> turbo { false };
    std::atomic<bool> hold { false };
    std::atomic<bool> cue { false };
    bool cueSeen = false;
    std::atomic<int> wipers { 1 };
    std::atomic<int> lights { 0 };
    std::function<worlds::Ear::Heard()> ear;
    std::function<bool()> lit;
    worlds::Steering steering;
    float dragAnchorX = 0;
    std::atomic<float> renderScale { 1.0f };
    float maxScale = 1.0f;
    int wantedMode = 0, mode = 0;
    int refreshHz = 60;
    bool adaptive = true;
    double lastRepaint = 0, lastCheck = 0;
    float fps = 0;
    juce::String message;
    int ringRead = 0;
    std::vector<float> medianScratch;
    std::vector<int> columns;
    int slowChecks = 0, calmChecks = 0;
    bool gpuTimed = false; // the world's last frame came with a GPU time
    unsigned wallFrames = 0;

private:
    double now() const;
    void renderView (int x, int y, int w, int h);
    double finishedNow() const; // GL thread: the clock once the GL has drawn what it was given
    void attach();
    void detach();
    void holdHost();
    void repaintContext();
    CpuView::Inputs cpuInputs() const;
    float takeFrameTime();
    void judge (float t);
    void pickUpStill();
    void showOpaque();
    const juce::Image& fitted (const juce::Image& picture, int w, int h);

    std::function<double()> clock;
    // The picture as the last paint showed it, opaque, at the paint's pixel size: remade
    // only when the picture, its frame or the size changed, so a repaint is a plain copy.
    juce::Image shown;
    juce::Image shownFrom; // held, so a new picture never reuses its pixels' address
    unsigned shownFrame = 0;
    int shownMode = -1;
    juce::VBlankAttachment pulse;
};
} // namespace tonewell::brasslark
