// The dashboard editor's construction, destruction, world sources, placement and GL hooks.
#include "dashboard/BrassLarkEditor.h"

#include "appkit/EnvironmentString.h"
#include "appkit/SettingsStore.h"
#include "console/FaceArt.h"
#include "dashboard/ConsoleFromLayout.h"
#include "dashboard/DashboardPicture.h"
#include "dashboard/WherryLayouts.h"
#include "processor/ProcessorFace.h"
#include "processor/Preferences.h"
#include "products/Engine.h"
#include "products/HostDescription.h"
#include "products/ProductSpec.h"
#include "products/Rig.h"

#include <cmath>

namespace tonewell::brasslark
{
namespace
{
// Runs as the first base class is initialised, so a product without a descriptor throws before any
// part of the editor exists, and later code can use the reference without a null test.
const ProductSpec& specOf (ProcessorFace& processor)
{
    const auto* spec = processor.getProduct().spec;
    if (spec == nullptr)
        throw std::logic_error ("dashboard: the product has no dashboard descriptor");
    return *spec;
}

// The plain picture is an argument, so it is drawn even when the art is valid and it goes unused.
juce::Image orPlain (const juce::Image& art, juce::Image plain)
{
    return art.isValid() ? art : plain;
}

// showEmblem decides first; emblemGlows has no effect when the emblem is hidden.
EmblemShow emblemShow (const ProductSpec& spec)
{
    if (! spec.showEmblem)
        return EmblemShow::none;
    return spec.emblemGlows ? EmblemShow::glowing : EmblemShow::plain;
}

// Hands over addresses of images inside `pieces`, which must therefore be fully built. The editor
// can pass itself while initialising its Console base because DashPieces is the base before it.
face::ConsoleLook lookOf (const DashPieces& pieces)
{
    DashLookSources sources;
    sources.knobDrive = &pieces.knobDrive;
    sources.knobTone = &pieces.knobTone;
    sources.sliderCap = &pieces.sliderCap;
    sources.faderCap = &pieces.faderCap;
    for (int i = 0; i < 4; ++i)
        sources.lamps[i] = &pieces.art.lamps[i];
    sources.markSvg = markFile (pieces.spec);
    sources.midiText = pieces.spec.commands;
    sources.ink = pieces.spec.ink;
    sources.emblemColour = pieces.spec.markRing;
    sources.glowingEmblemColour = pieces.spec.markRing;
    sources.emblem = emblemShow (pieces.spec);
    return consoleLook (sources);
}

} // namespace

//==============================================================================
DashPieces::DashPieces (const ProductSpec& s)
    : spec (s),
      geometry (dashLayout (s)),
      art (dashArt (s)),
      knobDrive (orPlain (art.knobDrive, face::FaceArt::plainKnob (256, juce::Colour (0xff3a3a44)))),
      knobTone (orPlain (art.knobTone, face::FaceArt::plainKnob (208, juce::Colour (0xff3a3a44)))),
      sliderCap (orPlain (art.sliderCap, face::FaceArt::plainCap (108, 88, juce::Colour (0xff55555f)))),
      faderCap (orPlain (art.faderCap, face::FaceArt::plainCap (88, 36, juce::Colour (0xff55555f)))),
      faderCapLight (orPlain (art.faderCapLight, faderCap))
{
}

//==============================================================================
namespace dash
{
// An unknown or empty word selects mode 0, the plains, so a damaged setting still gives a usable
// view.
int viewModeOf (const juce::String& word)
{
    if (word == "1993")
        return 1;
    if (word == "still")
        return 2;
    return 0;
}

// The inverse of viewModeOf(); a mode outside 0 to 2 gives an empty word, which reads back as mode
// 0.
juce::String viewWordOf (int mode)
{
    static const char* words[] = { "plains", "1993", "still" };
    return mode >= 0 && mode < 3 ? words[mode] : "";
}

// Only two rates exist: 59 becomes 30, and 144 becomes 60.
int refreshOf (int fps)
{
    return fps < 60 ? 30 : 60;
}

int screenOf (int stored)
{
    return juce::jlimit (1, 5, stored);
}

// Maps the windscreen from layout units to editor pixels: all four values are scaled, but only the
// origin takes the stage's offset. Each is rounded separately, by default with halves going to the
// even integer, so 10.5 gives 10 and 11.5 gives 12.
juce::Rectangle<int> screenArea (const DashLayout& geometry, int w, int h)
{
    const auto fit = face::Console::fitStage (w, h);
    const double s = fit.scale;
    const auto& W = geometry.windscreen;
    const auto even = [] (double v) { return (int) std::nearbyint (v); };
    return { even (W.x * s + fit.x), even (W.y * s + fit.y), even (W.width * s), even (W.height * s) };
}

int gearsOf (const DashLayout& geometry, int channelCount)
{
    return GearLever::gearsFor (geometry, channelCount);
}

juce::String gearWord (int g, int gears)
{
    static const char* words[] = { "CLEAN", "CRUNCH", "HI-GAIN" };
    // The words are aligned to the top gear. With three gears, gear 0 is "CLEAN"; with two, gear 0
    // gives index 0 + 3 - 2 = 1, "CRUNCH", and gear 1 is "HI-GAIN". The limit keeps other
    // combinations inside the table.
    return words[juce::jlimit (0, 2, g + 3 - gears)];
}
} // namespace dash

//==============================================================================
BrassLarkEditor::BrassLarkEditor (ProcessorFace& p)
    : DashPieces (specOf (p)),
      face::Console (p, std::make_unique<Dashboard> (DashPieces::spec),
                     consolePlaces (DashPieces::geometry, emblemShow (DashPieces::spec)), lookOf (*this)),
      spec (DashPieces::spec),
      windscreen (std::make_unique<Windscreen> (spec.makeWorld ? spec.makeWorld() : nullptr)),
      gearLever (DashPieces::geometry, (int) spec.channels->entries.size(), { art.lever, art.leverGlow, spec.lightColour }),
      gateFader (faderCapLight),
      limiterFader (faderCapLight),
      monitor (p.getAmpMonitorFeed())
{
    // renderOpenGL() reads these through screenRect(), so they describe an empty rectangle until
    // placeScene() has measured the editor.
    for (auto& a : screenArea)
        a = 0;
    gearLever.glowStiffness = 40.0f;
    gearLever.glowDamping = 13.0f;
    // These overlays let clicks through to whatever lies beneath them.
    navHeader.setInterceptsMouseClicks (false, false);
    speedHud.setInterceptsMouseClicks (false, false);
    glassFilm.setInterceptsMouseClicks (false, false);
    learnGateKey.toggles = false;
    learnHumKey.toggles = false;

    auto& workspace = processor.getWorkspace();
    // The workspace records changes made outside an edit by itself, so the construction work is
    // bracketed as one edit; the matching endEdit() must stay at the end.
    workspace.beginEdit();
    buildControls();

    // The environment can choose the channel for this start. Text that is not a number reads as 0.
    if (const auto value = vardo::appkit::environmentString ("WHERRY_CHANNEL"); value.isNotEmpty())
        engine.selectChannel (value.getIntValue());
    refreshChannel();

    windscreen->label = hostDescription (processor);
    // The windscreen attaches the context to the editor only while its world is drawn: the
    // still and "1993" views paint the face without compositing it on the GPU.
    windscreen->setHost (&glContext, this);
    windscreen->ear = [this] { return hear(); };
    windscreen->lit = [this] { return litByGuitar(); };
    // JUCE needs the version and renderer set before the context attaches, and setMode() below may
    // lead to that. With continuous repainting off, frames are drawn only on request, as by
    // triggerRepaint() in placeScene().
    glContext.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    glContext.setRenderer (this);
    glContext.setComponentPaintingEnabled (true);
    glContext.setContinuousRepainting (false);
    windscreen->refreshHz = dash::refreshOf ((int) settings().get ("landscape_fps", 60));
    windscreen->poster = [this] { return stillPicture (spec); };
    windscreen->stillImage = {};
    windscreen->posterShown = false;
    // The mode is set once the GL options, sound callbacks and poster source are in place, since
    // the chosen view may use them at once. A missing setting means "plains".
    windscreen->setMode (dash::viewModeOf (settings().get ("landscape", "plains").toString()));
    placeScene();
    // Each repaint that reaches the context costs a frame under the message thread's lock:
    // the face's other repaints wait for the monitor's next 60 Hz frame (at most one frame).
    // The "1993" view's frames are the windscreen's own repaints and keep their own pace.
    repaintGate = &face::RepaintGate::install (stage, [this] {
        // Repaints are held only while a frame is sure to come and release them: the monitor must
        // be visible with its timer running. 1000 / 60 is integer division, so the interval may be
        // at most 16 ms; at 17 nothing is held.
        return monitor.isTimerRunning() && monitor.getTimerInterval() <= 1000 / 60 && monitor.isVisible() && windscreen->mode != 1;
    });
    monitor.onFrame = [this] { repaintGate->flush(); };
    workspace.endEdit();
}

void BrassLarkEditor::processorGoing()
{
    // Detaching stops the render thread while the processor still exists; the windscreen's
    // callbacks read its meters and product.
    glContext.detach();
    Console::processorGoing();
}

BrassLarkEditor::~BrassLarkEditor()
{
    windscreen->removeMouseListener (&glassClicks);
    // The gate asks the monitor, which goes before the stage.
    monitor.onFrame = nullptr;
    // The stage owns its cached image, and repaintGate is only a pointer to what was installed
    // there, so it is cleared straight after.
    stage.setCachedComponentImage (nullptr);
    repaintGate = nullptr;
    // The render thread stops here, and the world lets go of its GL objects, before any
    // member it draws with goes.
    glContext.detach();
    learnGlass.onShow = nullptr;
}

vardo::appkit::SettingsStore& BrassLarkEditor::settings() const
{
    return vardo::appkit::SettingsStore::forName (processor.getProduct());
}

//==============================================================================
worlds::Ear::Heard BrassLarkEditor::hear()
{
    worlds::Ear::Heard heard;
    // Exchanging in -1 consumes the reading, so one peak is reported once and a negative value
    // means nothing new has arrived. A peak of exactly 0 still counts as a reading.
    const float peak = levels.meters.litPeak.exchange (-1.0f);
    const float attack = levels.meters.litRatio.exchange (-1.0f);
    if (peak >= 0.0f)
        heard.level = peak;
    else
    {
        const float db = levels.meters.inputLevelDb.load (std::memory_order_relaxed);
        // Without a new peak the level comes from the input meter: -20 dB becomes 0.1, and -90 dB
        // or less becomes silence.
        heard.level = db > -90.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
    }
    // 1 is the neutral attack when no new ratio has arrived.
    heard.attack = attack >= 0.0f ? attack : 1.0f;
    return heard;
}

bool BrassLarkEditor::litByGuitar() const
{
    const bool* flag = prefs::litByGuitar (processor.getProduct());
    return flag != nullptr && *flag;
}

juce::Rectangle<int> BrassLarkEditor::screenRect() const
{
    return { screenArea[0].load(), screenArea[1].load(), screenArea[2].load(), screenArea[3].load() };
}

//==============================================================================
void BrassLarkEditor::placeScene()
{
    // Publishes the windscreen's place for the render thread, in unscaled editor pixels;
    // renderOpenGL() applies the display scale. It has to run again whenever the editor's size
    // changes.
    const auto area = dash::screenArea (geometry, getWidth(), getHeight());
    screenArea[0] = area.getX();
    screenArea[1] = area.getY();
    screenArea[2] = area.getWidth();
    screenArea[3] = area.getHeight();
    glContext.triggerRepaint();
}

void BrassLarkEditor::layExtras (const Layout& places)
{
    if (rings.size() < 2)
        return;
    const auto& t = geometry.toneRings[0];
    // Ring 0 is left alone here. Ring k belongs to knob k - 1, and a ring with no matching knob
    // place is hidden. All take their proportions from the first tone ring in the layout.
    for (size_t k = 1; k < rings.size(); ++k)
    {
        auto& ring = *rings[k];
        if (k - 1 >= places.knobPlaces.size())
        {
            ring.setVisible (false);
            continue;
        }
        const auto c = places.knobPlaces[k - 1].box.getCentre();
        const float radius = places.knobScale * t.ringRadius, thickness = places.knobScale * t.ringWidth;
        // The square leaves 8 pixels around the ring and is widened outwards to whole pixels so
        // that no edge is cut. With centre 100.5, radius 20 and thickness 4, d is 64 and the span
        // 68.5 to 132.5 becomes 68 to 133.
        const float d = 2 * (radius + thickness + 8);
        const int left = (int) std::floor (c.x - d / 2), top = (int) std::floor (c.y - d / 2);
        const int right = (int) std::ceil (c.x - d / 2 + d), bottom = (int) std::ceil (c.y - d / 2 + d);
        ring.setBounds (left, top, right - left, bottom - top);
        ring.repaint();
        ring.setVisible (true);
    }
}

void BrassLarkEditor::newOpenGLContextCreated()
{
    windscreen->newOpenGLContextCreated();
}

void BrassLarkEditor::renderOpenGL()
{
    using namespace juce::gl;
    const double r = glContext.getRenderingScale();
    glClearColor (0, 0, 0, 1);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // GL works in physical pixels, so positions and sizes are multiplied by the rendering scale:
    // at 1.5, a width of 333 gives 499.5 and rounds to 500.
    const auto even = [r] (int v) { return (int) std::nearbyint (v * r); };
    const auto area = screenRect();
    windscreen->drawInto ({ even (area.getX()), even (area.getY()), even (area.getWidth()), even (area.getHeight()) },
                          (int) std::nearbyint (getWidth() * r), (int) std::nearbyint (getHeight() * r));
}

void BrassLarkEditor::openGLContextClosing()
{
    windscreen->cue.exchange (false);
    // JUCE calls this with the context still active, which deleting GL objects requires;
    // afterwards they could no longer be released.
    windscreen->drive->releaseGl();
}
} // namespace tonewell::brasslark
