#pragma once

#include "mossden/SkyFlight.h"
#include "mossden/SkyProgram.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <functional>

namespace tonewell::mossden
{
// The OpenGL sky: a renderer on the editor's context that flies the flight state through
// the sky shader behind the cockpit glass every frame, and renders single first frames off
// screen for the web face. The editor writes flight, steer and placement by single-float
// atomic stores; the render thread reads them. A start that fails writes one gpu.log line
// and sets `failed`, which the editor notices and falls back to the CPU sky.
class GlSky : public juce::OpenGLRenderer
{
public:
    GlSky (juce::OpenGLContext& context, const juce::String& hostText);
    ~GlSky() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    // Renders one frame at the flight's first instant at `travel` (the lever's flight value),
    // the glass and windshield in stage units at `scale` pixels a unit; `done` runs later on
    // the message thread, with a null image when nothing could be rendered.
    void firstFrame (float travel, juce::Rectangle<float> glass, juce::Rectangle<float> windshield, float scale,
                     std::function<void (juce::Image)> done);

    // The size of a first frame: the glass at that scale, halves to even.
    static juce::Point<int> firstFrameSize (juce::Rectangle<float> glass, float scale);

    // Stores a placement (message thread).
    void place (const Placement& p);

    juce::OpenGLContext& context;
    const juce::String hostText;
    std::atomic<float> flight { 0 }, steer { 0 };
    std::array<std::atomic<float>, 10> placement {};
    std::atomic<bool> failed { false };
    std::function<Heard()> heard;
    std::function<bool()> lit;
    // Seconds of a monotonic clock; tests may fix it.
    std::function<double()> clock;
    // The shader sources (the embedded ones when empty); tests may break them.
    std::string vertexOverride, fragmentOverride;

    SkyProgram sky;
    std::string linkError;
    Flight state;
    double lastTime = 0;

private:
    double now() const;
};
} // namespace tonewell::mossden
