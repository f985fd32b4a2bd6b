#pragma once

#include "console/Console.h"
#include "face/ColumnFader.h"
#include "gl/Steering.h"
#include "mossden/GlSky.h"
#include "mossden/GuardButton.h"
#include "mossden/Lever.h"
#include "mossden/MossdenPlaces.h"
#include "mossden/Space.h"
#include "mossden/StillSky.h"
#include "mossden/WindowMonitor.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>

namespace vardo::appkit
{
class SettingsStore;
}

namespace tonewell::mossden
{
// The Mossden amp's editor: the shared console dressed as the cockpit of a small craft under
// a night sky. It adds the sky behind the glass (OpenGL, CPU or still) or a monitor view in
// its place, the four-detent channel lever, the guarded turbo switch, the two corner faders
// for gate and limiter, and steering by a drag across the glass or the arrow keys. Message
// thread; the OpenGL sky renders on its context's thread and reads only atomics.
class MossdenEditor : private Pieces,
                      public face::Console
{
public:
    explicit MossdenEditor (ProcessorFace& processor);
    ~MossdenEditor() override;
    // The world's render thread stops before the console lets go of the processor.
    void processorGoing() override;

    // Component events.
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;

    // Console hooks.
    void showChannel (int channel) override;
    bool channelKey (const juce::KeyPress& key) override;
    void chooseChannel (int channel) override;
    void setBoost (bool on) override;
    void addWindowSections (juce::PopupMenu& menu) override;
    void placeScene() override;
    // The cockpit's part of the web face: sprites, stills, "cockpit.json" and one poster
    // per channel with the OpenGL sky's first frame in the glass.
    void webExtras (const juce::File& folder, juce::DynamicObject& document, juce::DynamicObject& extras) override;

    // The sky: chooseSky stores a mode and applies it; applySky makes the mode real.
    void chooseSky (int mode);
    void applySky();
    // The sky mode the menu shows: OpenGL counts as CPU once OpenGL failed.
    int shownSkyMode() const;
    // The monitor view 0..5 (0: stars only), stored.
    void chooseView (int view);
    // Flips "Lit by the guitar" from the value the menu showed.
    void flipLit (bool shown);
    bool litByGuitar() const;
    // Whether a press at a stage point may steer: on the glass where the cockpit is clear.
    bool onClearGlass (juce::Point<float> stagePoint) const;
    // The steer callback's value: the inputs' clamped sum.
    float steerValue() const { return steering.total(); }

    // The playing as the OpenGL sky hears it (render thread; never locks).
    Heard hear();

    Space space;
    StillSky stillSky;
    WindowMonitor monitor;
    int skyMode = 0;
    juce::OpenGLContext glContext;
    std::unique_ptr<GlSky> glSky;
    bool glFailed = false;
    worlds::Steering steering;
    float dragStartX = 0;
    bool steeringDrag = false;
    bool pressMoved = false;
    Lever lever;
    GuardButton guard;
    // Each corner fader turns inside an untransformed holder the size of its turned box: the
    // holder bounds the clip, so the fader's dimmed (alpha) layer is the fader's size, not
    // the stage's. Coordinates of the holder's children are the holder's own.
    juce::Component gateHolder, limiterHolder;
    face::ColumnFader gateFader, limiterFader;
    // Set by tests: shows the window menu instead of popping it up.
    std::function<void (juce::PopupMenu&)> showWindowMenu;
    // Set by tests: runs after a delay instead of the message thread's timer.
    std::function<void (int, std::function<void()>)> later;
    // Set by tests before construction ends: the sky shaders (embedded when empty).
    static std::string testVertex, testFragment;

private:
    void build();
    void bindWindshield();
    void leverMoved (float position);
    void leverPicked (int detent);
    void steerTo (float value);
    void bindGuard();
    void bindCornerFader (face::ColumnFader& fader, float cx, float cy, float angle, bool mirrored, const juce::String& id,
                          const juce::String& onId, float low, float high, std::function<void()> secondary, const juce::String& word);
    void placeCornerFader (face::ColumnFader& fader, juce::Component& holder, float cx, float cy, float angle, bool mirrored);
    void sayCornerLever (face::ColumnFader& fader, const juce::Component& holder, const juce::String& word, std::function<float()> value);
    void paintFilterKey (int index, juce::Graphics& g, juce::Rectangle<float> bounds, bool lit, float glow);
    void leverTo (int detent, bool callBack);
    void showView (int view);
    vardo::appkit::SettingsStore& settings() const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MossdenEditor)
    JUCE_DECLARE_NON_COPYABLE (MossdenEditor)
};
} // namespace tonewell::mossden
