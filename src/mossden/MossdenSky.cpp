// The Mossden editor's sky modes: which sky is shown, the OpenGL sky's start and fallback,
// its placement and what it hears. Message thread, except `hear` (render thread).
#include "mossden/MossdenEditor.h"

#include "appkit/SettingsStore.h"
#include "mossden/SkyModes.h"
#include "processor/feeds/LevelsFeed.h"
#include "products/HostDescription.h"

#include <cmath>

namespace tonewell::mossden
{
// Each exchange takes the reading and leaves -1 behind, so a peak is used once. With no new peak
// the level comes from the input meter: -20 dB gives 0.1, and -90 dB or less gives 0. A missing
// ratio reads as 1.
Heard MossdenEditor::hear()
{
    Heard heard;
    const float peak = levels.meters.litPeak.exchange (-1.0f);
    const float ratio = levels.meters.litRatio.exchange (-1.0f);
    if (peak >= 0.0f)
        heard.level = peak;
    else
    {
        const float db = levels.meters.inputLevelDb.load (std::memory_order_relaxed);
        heard.level = db > -90.0f ? std::pow (10.0f, db * 0.05f) : 0.0f;
    }
    heard.ratio = ratio >= 0.0f ? ratio : 1.0f;
    return heard;
}

void MossdenEditor::chooseSky (int mode)
{
    skyMode = mode;
    settings().set ("stars", skyModeName (mode));
    applySky();
}

// Can be called repeatedly: a running OpenGL sky is kept and just placed again, and one no longer
// wanted is taken down.
void MossdenEditor::applySky()
{
    if (skyMode != openglSky || glFailed)
    {
        if (glSky != nullptr)
        {
            glContext.detach();
            glContext.setRenderer (nullptr);
            glSky.reset();
        }
    }
    else if (glSky == nullptr)
    {
        // Everything the sky reads is set before attachTo starts the rendering. Flight and
        // steering begin at their current values, so the view does not jump.
        glSky = std::make_unique<GlSky> (glContext, hostDescription (processor));
        glSky->vertexOverride = testVertex;
        glSky->fragmentOverride = testFragment;
        glSky->flight.store (juce::jlimit (0.0f, 1.0f, lever.position / 3.0f));
        glSky->steer.store (steering.total());
        glSky->heard = [this] { return hear(); };
        glSky->lit = [this] { return litByGuitar(); };
        glContext.setRenderer (glSky.get());
        glContext.setComponentPaintingEnabled (true);
        glContext.setContinuousRepainting (true);
        glContext.setImageCacheSize (33554432);
        glContext.attachTo (*this);
        // One look, 800 ms on, whether the sky started; a failed start falls back to the CPU sky.
        auto check = [weak = juce::WeakReference<MossdenEditor> (this)] {
            // The editor may be closed within the delay, hence the weak reference, and the sky may
            // have been switched off. Once glFailed is set, applySky takes the teardown branch and
            // does not try OpenGL again.
            if (auto* editor = weak.get())
                if (editor->glSky != nullptr && editor->glSky->failed.load())
                {
                    editor->glFailed = true;
                    editor->applySky();
                }
        };
        if (later)
            later (800, std::move (check));
        else
            juce::Timer::callAfterDelay (800, std::move (check));
    }
    // At most one sky shows: the OpenGL one if it exists, else the still one for "Off", else the
    // CPU one, which also covers a failed OpenGL.
    space.setVisible (glSky == nullptr && skyMode != offSky);
    stillSky.setVisible (glSky == nullptr && skyMode == offSky);
    if (glSky != nullptr)
        glSky->place (placementFor (getWidth(), getHeight()));
}

void MossdenEditor::placeScene()
{
    if (glSky == nullptr)
        return;
    glSky->place (placementFor (getWidth(), getHeight()));
}
} // namespace tonewell::mossden
