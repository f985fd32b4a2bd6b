#pragma once

#include "appkit/SettingsStore.h"
#include "console/Console.h"
#include "dashboard/DashArt.h"
#include "dashboard/DashLayout.h"
#include "dashboard/GearLever.h"
#include "dashboard/GlassFilm.h"
#include "dashboard/NavHeader.h"
#include "dashboard/SpeedHud.h"
#include "dashboard/Windscreen.h"
#include "face/KnobRing.h"
#include "face/Monitor.h"
#include "face/RepaintGate.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace tonewell
{
struct ProductSpec;
}

namespace tonewell::brasslark
{
// Pieces the console's look points at, made before the console and outliving it: the
// product's art, with plain pieces where its knob, slider and fader art is missing.
struct DashPieces
{
    explicit DashPieces (const ProductSpec& spec);

    const ProductSpec& spec;
    const DashLayout& geometry;
    const DashArt& art;
    juce::Image knobDrive, knobTone, sliderCap, faderCap, faderCapLight;
};

// The editor of the three dashboard amps (BrassLark, TinFinch, CopperWren): the console with
// the product's dashboard picture, a world behind the windscreen, a gear lever and a TURBO
// key that pick the channel pair and its twin, gate and limiter faders, a nav header with
// the gear word and speed, the screen monitor under a glass film and, on CopperWren, the
// learn, searchlight and wiper keys. The world is drawn inside the editor's own OpenGL
// context, under the painted face; the windscreen attaches that context only while it wants
// GPU frames, so the other views paint the face in software. Message thread, except the GL
// callbacks and the world sources, which the render thread calls.
class BrassLarkEditor : private DashPieces,
                        public face::Console,
                        public juce::OpenGLRenderer
{
public:
    explicit BrassLarkEditor (ProcessorFace& processor);
    ~BrassLarkEditor() override;
    // The world's render thread stops before the console lets go of the processor.
    void processorGoing() override;

    // Console hooks.
    void showChannel (int channel) override;
    bool channelKey (const juce::KeyPress& key) override;
    void chooseChannel (int channel) override;
    void setBoost (bool on) override;
    void addWindowSections (juce::PopupMenu& menu) override;
    bool handleClick (juce::Point<int> stagePoint) override;
    void placeScene() override;
    void layExtras (const Layout& places) override;
    // The dashboard's part of the web face: "wherry.json", "still.webp", "nav-glass.webp",
    // the art sprites, the "world" geometry and the poster hooks (BrassLarkWebFace.cpp).
    void webExtras (const juce::File& folder, juce::DynamicObject& document, juce::DynamicObject& extras) override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    // The screen menu (monitor modes) as built now.
    juce::PopupMenu screenMenu();
    void showScreenMenu();
    void chooseScreen (int mode);
    void chooseView (int mode);
    void chooseFrameRate (int fps);
    void chooseLit (bool wasOn);

    // The level reading for the world: the processor's accumulators since the last call,
    // else its input level. Render thread; never locks.
    worlds::Ear::Heard hear();
    bool litByGuitar() const;
    juce::Rectangle<int> screenRect() const;

    // Forwards popup clicks on the windscreen to the editor's menu.
    struct GlassClicks : juce::MouseListener
    {
        std::function<void (const juce::MouseEvent&)> onMenuClick;
        void mouseDown (const juce::MouseEvent& e) override
        {
            if (e.mods.isPopupMenu() && onMenuClick)
                onMenuClick (e);
        }
    };

    const ProductSpec& spec;
    std::unique_ptr<Windscreen> windscreen;
    juce::OpenGLContext glContext;
    std::array<std::atomic<int>, 4> screenArea {};
    GlassClicks glassClicks;
    GearLever gearLever;
    face::PushButton turboKey { "TURBO" };
    face::ColumnFader gateFader, limiterFader;
    std::vector<std::unique_ptr<face::KnobRing>> rings;
    NavHeader navHeader;
    SpeedHud speedHud;
    face::Monitor monitor;
    GlassFilm glassFilm;
    face::PushButton learnGateKey { "LEARN GATE" }, learnHumKey { "LEARN HUM" };
    int learning = -1;
    std::vector<std::unique_ptr<face::PushButton>> wiperKeys;
    int wipers = 1;
    // Holds the stage's repaints between the monitor's 60 Hz frames; owned by the stage.
    face::RepaintGate* repaintGate = nullptr;

private:
    void buildControls();
    void paintKeys();
    void placeRings();
    void bindFader (face::ColumnFader& fader, const face::StageBox& box, const juce::String& levelId, const juce::String& switchId,
                    float low, float high, std::function<void()> click, const juce::String& label);
    void buildLearnKey();
    void buildSearchlights();
    void buildWipers();
    void placeGlassFilm();
    void turboClicked();
    void gearPicked (int gear);
    void learnShown (bool shown);
    void paintKey (int index, juce::Graphics& g, juce::Rectangle<float> bounds, bool lit, float glow);
    juce::Rectangle<float> fittedArt (juce::Graphics& g, const juce::Image& sprite, juce::Rectangle<float> bounds) const;
    juce::Colour keyInk (bool lit) const;
    bool isSearchlight (int index) const;
    void select (int channel);
    vardo::appkit::SettingsStore& settings() const;

    JUCE_DECLARE_NON_COPYABLE (BrassLarkEditor)
};

// Pure rules of the editor, for its tests.
namespace dash
{
// The windscreen mode of a stored "landscape" word: "plains" 0, "1993" 1, "still" 2, else 0.
int viewModeOf (const juce::String& word);
// The stored word of a mode; empty outside 0..2.
juce::String viewWordOf (int mode);
// "landscape_fps" as the windscreen's rate: 30 below 60, else 60.
int refreshOf (int fps);
// "screen" clamped to the monitor's modes 1..5.
int screenOf (int stored);
// The windscreen's rectangle in an editor of w x h (logical pixels): the stage fitted as the
// console fits it, halves to even.
juce::Rectangle<int> screenArea (const DashLayout& geometry, int w, int h);
// The gears of a dashboard with this many channels.
int gearsOf (const DashLayout& geometry, int channelCount);
// The header's word for gear g of n.
juce::String gearWord (int g, int gears);
} // namespace dash
} // namespace tonewell::brasslark
