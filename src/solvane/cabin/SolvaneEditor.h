#pragma once

#include "appkit/SettingsStore.h"
#include "console/Console.h"
#include "console/FaceArt.h"
#include "dashboard/Windscreen.h"
#include "editor/PolledAttachment.h"
#include "face/emberline/CabinetScreen.h"
#include "face/emberline/ChannelLever.h"
#include "face/emberline/GrColumn.h"
#include "face/emberline/Readout.h"
#include "gl/Steering.h"
#include "solvane/cabin/CabSketch.h"
#include "solvane/cabin/Cabin.h"
#include "solvane/cabin/CabinLayers.h"
#include "solvane/cabin/CabinState.h"
#include "solvane/cabin/LightSets.h"
#include "solvane/cabin/SolvaneWorld.h"
#include "worlds/Drive.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tonewell::solvane
{
class SolvaneDrive;

// The art a console look points at, loaded before the console and outliving it.
struct SolvaneArtHolder
{
    SolvaneArtHolder();
    face::FaceArt art;
};

// The MorrowgateAmp console: a craft's cabin on the design stage with a telegraph lever
// (PARK, CLEAN, DIRTY), delay, phaser and reverb columns, a COMP knob with its gain
// reduction, a cabinet screen, a wheel that steers the world, needles and tuner drums that
// follow the playing, and the medallion that opens the product page. The world, when one is
// built in, draws in the editor's own GL context under the face and draws the cabin itself;
// otherwise the cabin is painted from light sets built on a thread pool.
//
// Threads: message thread for everything but the GL callbacks and the ear, which the render
// thread calls; they meet through the atomics below.
class SolvaneEditor : public CabinSource,
                      private SolvaneArtHolder,
                      public face::Console,
                      public juce::OpenGLRenderer
{
public:
    enum Effect
    {
        delay = 0,
        phaser = 1,
        reverb = 2
    };

    // An invisible clickable place on the face with a name shown while hovered.
    struct Spot : juce::Component
    {
        juce::String label;
        std::function<void()> action;
        std::function<void (bool)> onHover;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
    };

    // Names a control on the name tag while the pointer is over it or one of its children.
    // Takes itself off its control when it goes.
    struct Hover : juce::MouseListener
    {
        Hover (juce::Component& target);
        ~Hover() override;
        std::function<void (bool)> onHover;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        juce::Component::SafePointer<juce::Component> target;
    };

    // The thin orange ring round the medallion, faded by a spring.
    struct MedallionRing : juce::Component,
                           juce::Timer
    {
        MedallionRing();
        juce::Colour ink { 0x00000000 };
        float level = 0, target = 0, velocity = 0, stiffness = 220, damping = 30;
        void paint (juce::Graphics& g) override;
        void paintRing (juce::Graphics& g, float strength);
        void timerCallback() override;
    };

    explicit SolvaneEditor (ProcessorFace& processor);
    ~SolvaneEditor() override;
    // The world's render thread stops before the console lets go of the processor.
    void processorGoing() override;

    // Cabin source.
    const CabinLight* composedLight() override;
    void setLightScale (float scale) override;

    // Input.
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;
    void visibilityChanged() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Console hooks.
    void placeScene() override;
    void addWindowSections (juce::PopupMenu& menu) override;
    void showChannel (int channel) override;
    bool channelKey (const juce::KeyPress& key) override;
    void chooseChannel (int index) override;
    void layExtras (const Layout& places) override;
    void webExtras (const juce::File& dir, juce::DynamicObject& root, juce::DynamicObject& world) override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    // Where the world draws in the GL frame, in device pixels: its area (y down) and the
    // whole frame's size. GL thread.
    struct WorldPlace
    {
        juce::Rectangle<int> area;
        int width = 0, height = 0;
    };
    WorldPlace worldPlace();

    // Controls and menus.
    void onPlace (int place);
    void moveLever (int place, bool callPlace);
    void jumpLever (int place);
    static void buildEffectMenu (juce::PopupMenu& menu, SolvaneEditor& editor, Effect effect);
    void showEffectMenu (Effect effect);
    void applyEffectChoice (Effect effect, int id);
    void chooseView (int mode);
    void chooseFrameRate (int fps);
    void chooseLit (bool wasOn);
    juce::String cabinetText() const;
    void previewCabinet (int slot);
    void settleCabinet (int slot);
    Spot* spot (juce::Rectangle<float> box, const juce::String& label, std::function<void()> action);
    void nameOnHover (juce::Component& target, const juce::String& name);
    // The cabinet the sketch draws: the one the screen previews, else the one that plays.
    juce::String sketchText() const;
    // The face's UNDO, REDO and register keys (k = 0 to 5), dimmed while their history is empty.
    void paintFaceKey (int k, juce::Graphics& g, juce::Rectangle<float> box);
    juce::Point<float> stagePoint (const juce::MouseEvent& e) const;
    bool liveNow() const;

    // Frame work: the display-refresh callback measures dt and calls tick; tests call tick
    // with their own dt and set `clock` for the tour's seconds.
    void frame();
    void tick (float dt);
    void logTour (const char* label);
    worlds::Ear::Heard hear();

    // The light scale for an editor w pixels wide on a display of this scale.
    static float lightScaleFor (float displayScale, int width);
    // The stage's place in an editor of w x h pixels.
    static juce::Rectangle<int> stageRectFor (int w, int h);

    std::function<void (const juce::String&)> openLink;
    CabinState cabin;
    LightSets lightSets;
    LightBlend lightBlend;
    bool stillMode = false;
    float turn = 0, headingDeg = 0, pendingPeak = 0, pendingOnset = 0, onsetHold = 0, levelEnvelope = 0;
    worlds::Steering steering;
    float autopilotShare = 0;
    int dragMode = 0;
    float dragStartX = 0;
    juce::Point<float> pressPoint;
    bool discPressed = false;
    double lastFrameTime = 0;
    StandInSky standInSky;
    CabinLayers cabinLayers;
    std::function<bool()> liveWorld;
    std::unique_ptr<brasslark::Windscreen> windscreen;
    // The windscreen's world seen as the Solvane world (not owned); null for any other world.
    SolvaneDrive* drive = nullptr;
    bool wasLive = false, built = false, everLive = false, liveWaitExpired = false;
    double liveWaitStart = 0;
    // GL thread's world frames: one drawn by a queued job waits to be shown; a job is queued;
    // the editor is going (set on the message thread before the context detaches), so a
    // queued job draws nothing.
    std::atomic<bool> worldJustDrawn { false }, worldQueued { false }, closing { false };
    // The GL context came up before the scene's noise images were made: the world is built
    // by the first frame after they are (GL thread; the frame tick asks for that frame).
    std::atomic<bool> sceneDeferred { false };
    juce::OpenGLContext glContext;
    std::array<std::atomic<int>, 4> stageRect {};
    std::atomic<float> earPeak { 0.0f }, earOnset { 1.0f };
    emberline::ChannelLever telegraph;
    std::unique_ptr<PolledAttachment> bypassWatch;
    bool bypassed = false;
    std::array<std::unique_ptr<face::ColumnFader>, 3> columns;
    std::unique_ptr<face::ArtKnob> compKnob;
    emberline::GrColumn squeeze;
    std::unique_ptr<emberline::CabinetScreen> cabinetScreen;
    std::unique_ptr<emberline::Readout> readout;
    CabSketch cabSketch;
    int cabinetPreview = -1;
    std::vector<std::unique_ptr<Spot>> spots;
    // The spots over the signed tone names, rebuilt with every layout of a channel.
    std::vector<std::unique_ptr<Spot>> toneSpots;
    MedallionRing medallion;
    bool forcedLive = false;
    juce::String hoverName;
    std::vector<std::unique_ptr<Hover>> hovers;
    bool webExport = false;
    // The world's first frame kept by the web-face export; null until one arrives.
    juce::Image webStill;
    float pinnedSteer = 0;
    bool steerPinned = false;
    int tunerNote = -1;
    float tunerCents = 0;
    // The processor's "tuner_on" switch, looked up once for the frame tick; null without one.
    juce::RangedAudioParameter* tunerOn = nullptr;
    juce::File snapshotFolder, tourLog;
    double tourStart = 0, tourLast = -1;
    juce::String faceName { "face" };
    int snapshotFrames = 0;
    // Without a world host these stand for its mode and frame-rate cap.
    int viewMode = 0, refreshHz = 60;
    // Seconds of a monotonic clock (the high-resolution counter when empty).
    std::function<double()> clock;
    // Asked after the snapshot pair and after the tour's end (the application quits when empty).
    std::function<void()> onDone;
    // Menus shown to the user (tests read them instead).
    std::function<void (const juce::PopupMenu&, juce::Component*)> showMenu;
    juce::VBlankAttachment frames;

private:
    void buildControls();
    void dressFaceKeys();
    Spot* makeSpot (std::vector<std::unique_ptr<Spot>>& into, juce::Rectangle<float> box, const juce::String& label,
                    std::function<void()> action);
    void layToneSpots();
    void wireColumn (Effect effect, const char* id, const juce::String& label);
    void wirePhaser();
    void wireComp();
    void wireCabinet();
    void applySwitches();
    void sendSteer();
    void readAutopilot();
    void handOver (int semitone, float cents);
    void showWorldAgain (const WorldPlace& place);
    // GL thread, while JUCE holds the message thread: the world draws at the next frame's start.
    void queueWorldDraw();
    void drawQueuedWorld();
    // Message thread, as the editor closes: the world's frame in flight stops early.
    void abandonWorldFrames();
    // GL thread: builds a deferred scene once it can; whether it still waits.
    bool sceneWaits();
    float worldFlash() const;
    void repaintCabin();
    // Web-face export: the stand-in sky at twice the stage, the cabin set written again, the
    // medallion's light and the face's controls.
    static juce::Image skyImage (float lit);
    void refreshCabin (const juce::File& dir);
    juce::var emblemJson (const juce::File& dir);
    void worldJson (juce::DynamicObject& world);
    // Repaints the wheel and needles the layers' drawn angles moved on (CabinLayers::follow),
    // and the drums while they turn.
    void repaintRegions (const CabinState& before, int moved);
    void repaintMoved (int moved);
    void writeSnapshot();
    void runTour (double t);
    void done();
    double now() const;
    vardo::appkit::SettingsStore& settings() const;
    bool bypassOn (float v);

    JUCE_DECLARE_NON_COPYABLE (SolvaneEditor)
};

// An environment variable's value, or empty.
juce::String envText (const char* name);
} // namespace tonewell::solvane
