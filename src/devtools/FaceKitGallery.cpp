#include "devtools/FaceKitGallery.h"

#include "devtools/BareProcessor.h"
#include "devtools/FaceArt.h"
#include "devtools/FaceDemoPicture.h"
#include "chain/HumFilter.h"
#include "editor/GateLearner.h"
#include "editor/HumLearner.h"
#include "face/ArtKnob.h"
#include "face/ColumnFader.h"
#include "face/Emblem.h"
#include "face/FaceColours.h"
#include "face/KeyDrawing.h"
#include "face/KnobRing.h"
#include "face/Lamp.h"
#include "face/LearnGlass.h"
#include "face/Legend.h"
#include "face/Lettering.h"
#include "face/LineDrawing.h"
#include "face/MarkDrawing.h"
#include "face/NameTag.h"
#include "face/PlateSlider.h"
#include "face/PushButton.h"
#include "face/SegmentMeter.h"
#include "face/TunerFace.h"
#include "face/WordKey.h"
#include "tuner/Analyzer.h"
#include "tuner/HumOscillators.h"
#include "tuner/PitchTracker.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell::devtools
{
namespace
{
using namespace tonewell::face;

// A dark face panel that owns the controls it shows, each with an engraved caption under it.
class FaceBoard : public juce::Component
{
public:
    FaceBoard (int w, int h) { setSize (w, h); }

    // Makes a control from the extra arguments, adds it and returns a reference that is valid as
    // long as the board. The arguments are forwarded, so a control that keeps a reference points
    // at the caller's object, which must then outlive the board.
    template <typename Widget, typename... Args>
    Widget& put (juce::Rectangle<int> bounds, const juce::String& caption, Args&&... args)
    {
        auto widget = std::make_unique<Widget> (std::forward<Args> (args)...);
        auto& w = *widget;
        addAndMakeVisible (w);
        w.setBounds (bounds);
        // The caption remembers the bounds passed in. Resizing the control later does not move its
        // caption.
        label (caption, bounds);
        owned.push_back (std::move (widget));
        return w;
    }

    // Also used without a control, to caption something that extra draws. The box then has to
    // repeat the coordinates used in the drawing code.
    void label (const juce::String& caption, juce::Rectangle<int> under)
    {
        captions.push_back ({ caption, under });
    }

    // Optional drawing on top of the ground and captions. A parent paints before its children, so
    // it lies under the controls.
    std::function<void (juce::Graphics&)> extra;

    void paint (juce::Graphics& g) override
    {
        juce::ColourGradient ground (juce::Colour (0xff24222e), 0.0f, 0.0f, juce::Colour (0xff0b0a10), 0.0f, (float) getHeight(), false);
        g.setGradientFill (ground);
        g.fillAll();
        // The cast picks the overload that takes an alpha of 0 to 255; 0x3d is 61, or about 24
        // percent.
        g.setColour (colours::violet.withAlpha ((juce::uint8) 0x3d));
        g.drawRect (getLocalBounds(), 1);
        const Ink ink { colours::ink, colours::white, colours::orange, juce::Colour (0x30ffffff), 1.0f, juce::Colour (0xaa000000), 0.0f };
        // The text box reaches 40 past the control on both sides, so a caption may be wider than a
        // narrow control.
        for (const auto& [text, box] : captions)
            engrave (ink, g, text, colours::ink.withAlpha ((juce::uint8) 0xd9),
                     { (float) box.getX() - 40.0f, (float) box.getBottom() + 4.0f, (float) box.getWidth() + 80.0f, 18.0f }, 12.0f, 0.08f);
        if (extra)
            extra (g);
    }

private:
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;
    // A juce::Component does not delete its children, so the board holds them here. Members are
    // destroyed before the base class, so each control can still remove itself from its parent.
    std::vector<std::unique_ptr<juce::Component>> owned;
};

// Makes a plain single-click event at the origin for handlers that are called directly and need
// one.
juce::MouseEvent eventFor (juce::Component& c)
{
    const auto t = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, t, {}, t, 1,
                             false);
}

// Runs an animation to its end by ticking until the control stops its own timer. If the timer is
// not running it does nothing, so change the state first. The limit of 600 ticks keeps an
// animation that does not stop from hanging the run.
template <typename Animated>
void settle (Animated& a)
{
    for (int i = 0; i < 600 && a.isTimerRunning(); ++i)
        a.timerCallback();
}

struct Art
{
    juce::Image knob = faceart::knob (120);
    juce::Image plate = faceart::plate (46);
    juce::Image cap = faceart::faderCap (44);
    juce::Image lamp = faceart::lamp (40, colours::orange);
};

const Art& art()
{
    // Drawn on first use and kept until the program ends. The controls hold references to these
    // images, so a temporary would leave them dangling.
    static const Art shared;
    return shared;
}

// The null image of controls shown without art (controls keep a reference to their art).
const juce::Image& noArt()
{
    static const juce::Image none;
    return none;
}

// The rings are created with new and added as bare children, so the board shows them but does not
// own them. They are deleted by hand after the picture.
void knobs (std::vector<Shot>& shots)
{
    FaceBoard board (760, 330);
    const float values[] = { 0.0f, 0.5f, 1.0f };
    for (int i = 0; i < 3; ++i)
    {
        auto& k = board.put<ArtKnob> ({ 40 + i * 130, 40, 96, 96 }, "knob " + juce::String (values[i], 1), art().knob,
                                      ArtKnob::PointerSpan { 0.28f, 0.72f }, 0.1f);
        k.setValue (values[i]);
    }
    auto& bare = board.put<ArtKnob> ({ 430, 40, 96, 96 }, "no art", noArt(), ArtKnob::PointerSpan { 0.28f, 0.72f }, 0.1f);
    bare.setValue (0.3f);
    for (int i = 0; i < 3; ++i)
    {
        auto& k = board.put<ArtKnob> ({ 52 + i * 130, 200, 72, 72 }, "ring " + juce::String (values[i], 1), art().knob,
                                      ArtKnob::PointerSpan { 0.28f, 0.72f }, 0.1f);
        k.setValue (values[i]);
        // The ring is placed in board coordinates around its knob: bounds of 52, 200, 72, 72 give
        // the centre 88, 236. A radius of 46 leaves 10 pixels between the knob's 36 and the ring.
        auto& ring = *new KnobRing (k, colours::violet, k.getBounds().getCentre().toFloat(), 46.0f, 3.0f);
        board.addAndMakeVisible (ring);
        ring.setComponentID ("ring");
    }
    // A ring glowing as after a touch.
    auto& touched = board.put<ArtKnob> ({ 442, 200, 72, 72 }, "ring touched", art().knob, ArtKnob::PointerSpan { 0.28f, 0.72f }, 0.1f);
    touched.setValue (0.7f);
    auto* glowing = new KnobRing (touched, colours::orange, touched.getBounds().getCentre().toFloat(), 46.0f, 3.0f);
    // Takes the place of a real touch. The 40 ticks below give the glow time to build up, as one
    // tick would show little of it.
    glowing->touchedNow = [] { return true; };
    board.addAndMakeVisible (glowing);
    for (int i = 0; i < 40; ++i)
        glowing->timerCallback();
    shots.push_back ({ "face-knobs", "ArtKnob at 0, 0.5 and 1, without art, and with knob rings (idle and touched)", snapshot (board) });
    // Counts down because deleting a ring takes it out of the child list and moves the later
    // children forward. The rings go while the knobs they were made with still exist.
    for (int i = board.getNumChildComponents(); --i >= 0;)
        if (auto* ring = dynamic_cast<KnobRing*> (board.getChildComponent (i)))
            delete ring;
}

void sliders (std::vector<Shot>& shots)
{
    FaceBoard board (900, 470);
    const float values[] = { 0.0f, 0.5f, 1.0f };
    for (int i = 0; i < 3; ++i)
    {
        // The last argument is the number of steps, with 0 for a slider that moves freely.
        auto& s = board.put<PlateSlider> ({ 30, 30 + i * 60, 300, 40 }, "plate slider " + juce::String (values[i], 1), art().plate,
                                          juce::Colour (0xff4a36a2), colours::violet, 0);
        s.setValue (values[i]);
        // With three steps the values 0, 0.5 and 1 each fall on a step, so each row shows one of
        // them.
        auto& stepped = board.put<PlateSlider> ({ 360, 30 + i * 60, 240, 40 }, "3 steps at " + juce::String (values[i], 1), art().plate,
                                                juce::Colour (0xff8a3d20), colours::orange, 3);
        stepped.setValue (values[i]);
    }
    auto& disabled = board.put<PlateSlider> ({ 30, 210, 300, 40 }, "no travel (40 wide)", art().plate, juce::Colour (0xff4a36a2),
                                             colours::violet, 0);
    // Shrunk after put, so the caption stays centred under the original 300 wide box. The control
    // itself remains enabled; it just has no room to travel.
    disabled.setSize (40, 40);
    for (int i = 0; i < 3; ++i)
    {
        auto& f = board.put<ColumnFader> ({ 630 + i * 80, 20, 60, 260 }, "fader " + juce::String (values[i], 1), art().cap);
        f.setValue (values[i]);
    }
    for (int i = 0; i < 3; ++i)
    {
        auto& f = board.put<ColumnFader> ({ 30 + i * 290, 300 + 0 * i, 260, 60 }, "horizontal " + juce::String (values[i], 1), art().cap);
        // The same class serves both directions, so the bounds have to suit the flag: 60 by 260
        // upright, 260 by 60 lying down.
        f.setHorizontal (true);
        f.capSquash = 0.8f;
        f.setValue (values[i]);
    }
    // No value is set, so the fader shows its starting position.
    auto& plain = board.put<ColumnFader> ({ 30, 390, 260, 50 }, "no cap art", noArt());
    plain.setHorizontal (true);
    shots.push_back ({ "face-sliders", "PlateSlider continuous and stepped, ColumnFader vertical and horizontal, at 0, 0.5 and 1",
                       snapshot (board) });
}

void keysAndLamps (std::vector<Shot>& shots)
{
    FaceBoard board (820, 330);
    // The text is passed twice: first as the caption under the key, then as the key's own
    // constructor argument.
    const auto key = [&board] (int x, const juce::String& caption) -> PushButton& {
        return board.put<PushButton> ({ x, 30, 56, 56 }, caption, caption);
    };
    key (30, "unlit");
    auto& lit = key (120, "lit");
    lit.setLit (true);
    // Lighting a key is animated; without settling it the picture would catch the key part of the
    // way there.
    settle (lit);
    auto& off = key (210, "disabled");
    off.setEnabled (false);
    auto& litOff = key (300, "lit disabled");
    litOff.setLit (true);
    // The light is brought to its end while the key is still enabled, and the key is disabled
    // after that.
    settle (litOff);
    litOff.setEnabled (false);

    // These boxes match the rectangles in extra below. The capsules are drawn straight onto the
    // board and are not controls, so nothing else keeps the two in step.
    board.label ("capsule unlit", { 400, 40, 100, 40 });
    board.label ("capsule lit", { 530, 40, 100, 40 });
    board.label ("capsule pressed", { 660, 40, 100, 40 });
    board.extra = [] (juce::Graphics& g) {
        // The three calls differ in x and in the last two numbers: both 0 for the unlit key, 0.45
        // and 1 for the lit one, and 1 and 1 for the pressed one.
        drawKeyFitted (g, { 400.0f, 40.0f, 100.0f, 40.0f }, 0.0f, 0.0f);
        drawKeyFitted (g, { 530.0f, 40.0f, 100.0f, 40.0f }, 0.45f, 1.0f);
        drawKeyFitted (g, { 660.0f, 40.0f, 100.0f, 40.0f }, 1.0f, 1.0f);
        drawCutIcon (g, true, colours::lilac, { 40.0f, 250.0f, 60.0f, 40.0f });
        drawCutIcon (g, false, colours::lilac, { 110.0f, 250.0f, 60.0f, 40.0f });
        const float curve[] = { 0.5f, 0.52f, 0.6f, 0.75f, 0.7f, 0.55f, 0.45f, 0.4f, 0.42f, 0.5f };
        drawCurve (g, std::begin (curve), std::end (curve), colours::orange, { 190.0f, 250.0f, 140.0f, 40.0f });
    };
    board.label ("low cut", { 40, 250, 60, 40 });
    board.label ("high cut", { 110, 250, 60, 40 });
    board.label ("tone curve", { 190, 250, 140, 40 });

    const float levels[] = { 0.0f, 0.5f, 1.0f };
    for (int i = 0; i < 3; ++i)
    {
        const float level = levels[i];
        // The level is captured by value, because the lamp keeps the function after this turn of
        // the loop has ended.
        auto& l = board.put<Lamp> ({ 30 + i * 85, 140, 40, 40 }, "lamp " + juce::String (level, 1), art().lamp,
                                   [level] { return level; }, 1000.0, 500.0);
        // One tick by hand makes the lamp take up its level before the picture.
        l.timerCallback();
        auto& drawn = board.put<Lamp> ({ 280 + i * 85, 140, 40, 40 }, "drawn " + juce::String (level, 1), noArt(),
                                       [level] { return level; }, 1000.0, 500.0);
        // Without art the lamp is drawn from a diameter and a colour, so both are set here.
        drawn.diameter = 22.0f;
        drawn.colour = colours::green;
        drawn.timerCallback();
    }
    auto& word = board.put<panel::WordKey> ({ 540, 140, 110, 30 }, "word key", "Rename");
    juce::ignoreUnused (word);
    auto& litWord = board.put<panel::WordKey> ({ 670, 140, 110, 30 }, "lit", "Save");
    litWord.lit = true;
    auto& flashWord = board.put<panel::WordKey> ({ 540, 210, 110, 30 }, "flash", "Copy");
    // Set directly, so the key shows its message without a click or a timer.
    flashWord.flash = "Copied";
    auto& offWord = board.put<panel::WordKey> ({ 670, 210, 110, 30 }, "disabled", "Remove");
    offWord.setEnabled (false);
    shots.push_back ({ "face-keys", "PushButton unlit, lit and disabled; capsule keys; lamps (art and drawn) at 0, 0.5, 1; word keys; cut glyphs",
                       snapshot (board) });
}

void meters (std::vector<Shot>& shots)
{
    FaceBoard board (720, 360);
    const float levels[] = { -60.0f, 0.0f, 6.0f };
    // Each level is shown twice, as a bar on the left and as dots on the right. Both are the same
    // class reading the same value.
    for (int i = 0; i < 3; ++i)
    {
        const float db = levels[i];
        auto& bar = board.put<SegmentMeter> ({ 30 + i * 70, 20, 44, 300 }, juce::String (db, 0) + " dB", [db] { return db; });
        bar.timerCallback();
        auto& dots = board.put<SegmentMeter> ({ 270 + i * 90, 20, 20, 300 }, "dots " + juce::String (db, 0), [db] { return db; });
        // The dot count and size are what set this meter apart from the bar. They are set before
        // the tick, so the tick already works with them.
        dots.dotCount = 12;
        dots.dotSize = 9.0f;
        dots.timerCallback();
    }
    auto& narrow = board.put<SegmentMeter> ({ 600, 20, 24, 300 }, "narrow -12", [] { return -12.0f; });
    narrow.timerCallback();
    shots.push_back ({ "face-meters", "SegmentMeter bars and dots at -60, 0 and +6 dB", snapshot (board) });
}

void legends (std::vector<Shot>& shots)
{
    FaceBoard board (760, 300);
    auto& plain = board.put<Legend> ({ 30, 30, 220, 30 }, "caption only", 21.2265625f);
    plain.caption = "Gain";
    auto& value = board.put<Legend> ({ 280, 30, 220, 30 }, "caption and value", 21.2265625f);
    value.caption = "Delay";
    value.valueText = "1/8 dot";
    auto& dot = board.put<Legend> ({ 530, 30, 200, 30 }, "with dot", 21.2265625f);
    dot.caption = "Cab";
    dot.valueText = "4x12";
    dot.dot = true;
    auto& carved = board.put<Legend> ({ 30, 110, 220, 30 }, "engraved ink", 21.2265625f);
    carved.caption = "Presence";
    carved.highlight = juce::Colour (0x50ffffff);
    carved.shadow = juce::Colour (0xcc000000);
    carved.weight = 0.4f;
    // The box is 120 wide where the others have 200 or more at the same letter size, so the text
    // has to be narrowed to fit.
    auto& squeezed = board.put<Legend> ({ 280, 110, 120, 30 }, "squeezed", 21.2265625f);
    squeezed.caption = "Reverb";
    squeezed.valueText = "Cathedral";
    squeezed.squeeze = true;
    auto& flashed = board.put<Legend> ({ 530, 110, 200, 30 }, "flashing", 21.2265625f);
    flashed.caption = "Tempo";
    flashed.valueText = "120 BPM";
    // Called last, right before the picture, so the flash is still showing.
    flashed.flash();

    // A bare component that gives the tag a parent with room around it. The tag is added hidden
    // and appears through show.
    auto& holder = board.put<juce::Component> ({ 30, 180, 700, 80 }, "name tag");
    auto* tag = new NameTag();
    holder.addChildComponent (tag);
    // The point is in the holder's coordinates: 350, 40 is the middle of its 700 by 80.
    tag->show ("Gate threshold -42 dB", { 350.0f, 40.0f });
    shots.push_back ({ "face-legends", "Legends plain, with value and dot, engraved, squeezed and flashing; the name tag", snapshot (board) });
    // Neither the board nor the holder owns the tag. It is deleted after the picture and while the
    // holder still exists, so it can leave its parent.
    delete tag;
}

void emblemAndBadge (std::vector<Shot>& shots)
{
    FaceBoard board (700, 260);
    // The box is in board coordinates, and so are the outline and the mark made from it. The
    // bounds add 6 on each side: 40, 40, 90, 90 becomes 34, 34, 102, 102.
    const auto emblemAt = [&board] (juce::Rectangle<float> box, juce::Colour glow, const juce::String& caption) -> Emblem& {
        auto& e = board.put<Emblem> (box.expanded (6.0f).toNearestInt(), caption);
        e.hitOutline.addRectangle (box);
        e.markBox = box;
        e.glowColour = glow;
        // Calling the handler directly lights the emblem as if the pointer had moved onto it. The
        // outline and colours are set before this, and settle then finishes the fade.
        e.mouseEnter (eventFor (e));
        settle (e);
        return e;
    };
    emblemAt ({ 40.0f, 40.0f, 90.0f, 90.0f }, colours::violet, "emblem lit (glow)");
    // A default juce::Colour is fully transparent, which gives the lit emblem without a glow.
    emblemAt ({ 190.0f, 40.0f, 90.0f, 90.0f }, juce::Colour(), "emblem lit (plain)");
    board.label ("badge, no wear", { 330, 40, 160, 90 });
    board.label ("badge, worn", { 510, 40, 160, 90 });
    board.label ("engraved mark", { 40, 170, 60, 60 });
    board.extra = [] (juce::Graphics& g) {
        for (int i = 0; i < 2; ++i)
        {
            const float x = 330.0f + (float) i * 180.0f;
            juce::Path plate;
            plate.addRoundedRectangle (x, 40.0f, 160.0f, 90.0f, 8.0f);
            const juce::Point<float> screws[] = { { x + 12.0f, 52.0f }, { x + 148.0f, 52.0f }, { x + 12.0f, 118.0f }, { x + 148.0f, 118.0f } };
            // The loop counter is also the last value of the style, the wear: 0 for the left badge
            // and 1 for the right one.
            BadgeStyle style { juce::Colour (0xff55526a), juce::Colour (0xff22202c), {}, {}, (float) i };
            style.mark = { juce::Colour (0xffe6e1f4), juce::Colour (0xff8c86a6), 0.7f, 0.25f, juce::Colours::white };
            drawBadge (g, plate, std::begin (screws), std::end (screws), style, 10.0f, { x + 50.0f, 45.0f, 60.0f, 80.0f }, 1.0f);
        }
        drawEmblemMark (g, { juce::Colour (0xff8c86a6), juce::Colour (0xff3c3850), 0.8f, 0.2f, juce::Colours::white },
                        { 40.0f, 170.0f, 60.0f, 60.0f }, 1.0f);
    };
    shots.push_back ({ "face-emblem", "The emblem lit with a glow and plain, badges without and with wear, the engraved mark", snapshot (board) });
}

// Tuner records set to one of the named states.
struct TunerRecords
{
    tuner::PitchTracker pitch;
    tuner::HumOscillators strobe;
    tuner::Analyzer analyser;
    bool poly = false;

    TunerRecords()
    {
        // Six strings in standard guitar tuning as MIDI notes, from the low E at 40 to the high E
        // at 64.
        analyser.tuning.count = 6;
        const int notes[] = { 40, 45, 50, 55, 59, 64 };
        for (int i = 0; i < 6; ++i)
            analyser.tuning.notes[i] = notes[i];
    }

    // Writes each of its fields for whichever state is named, so nothing is left over from an
    // earlier call. A name tested nowhere, such as "needle", gets the defaults: on, not muted,
    // reference 440, 110.6 Hz and 8 cents sharp.
    void set (const juce::String& state, TunerFace& face)
    {
        face.on = state != "off";
        face.mute = state == "mute";
        pitch.referenceHz = state == "mute" ? 442.0f : 440.0f;
        pitch.frequencyHz = state == "off" ? 0.0f : state == "hum" ? 50.0f : 110.6f;
        // Set by hand and not worked out from the frequency, so changing one does not move the
        // other.
        pitch.cents = state == "hum" ? 0.3f : state == "mute" ? 1.5f : 8.0f;
        // The hum state needs this as well as the 50 Hz pitch above; 0 means that no mains hum is
        // reported.
        pitch.mainsHz = state == "hum" ? 50 : 0;
        strobe.strobeActive = state == "strobe" ? 1 : 0;
        // Note 45 is the A at 110 Hz, and -1 stands for no note.
        strobe.note = state == "strobe" ? 45 : -1;
        for (int j = 0; j < 3; ++j)
        {
            // The three bands get different drifts and phases, so they do not line up: 1.5, 2.5
            // and 3.5, with phases of 0.13, 0.26 and 0.39.
            strobe.bands[j].drift = 1.5 + j;
            strobe.bands[j].strength = 0.45f;
            strobe.bands[j].displayPhase = 0.13 * (j + 1);
        }
        poly = state == "poly";
        analyser.referenceHz = 440.0;
        // The strings below are filled in for each state, but the window is above 0 for poly
        // alone.
        analyser.reading.windowMs = poly ? 1200.0f : 0.0f;
        analyser.reading.stringCount = 6;
        // A mix of states and offsets, so that one picture shows several looks of a string.
        const int states[] = { 2, 2, 3, 1, 2, 0 };
        const float cents[] = { -1.0f, 12.0f, 130.0f, 0.0f, -30.0f, 0.0f };
        for (int i = 0; i < 6; ++i)
        {
            analyser.reading.strings[i].state = (uint8_t) states[i];
            analyser.reading.strings[i].cents = cents[i];
        }
    }
};

void tunerForms (std::vector<Shot>& shots)
{
    const char* const states[] = { "off", "mute", "hum", "needle", "strobe", "poly" };
    struct Form
    {
        const char* name;
        juce::Rectangle<int> size;
    };
    for (const auto& form : { Form { "dial", { 0, 0, 300, 270 } }, Form { "strip", { 0, 0, 560, 130 } }, Form { "compact", { 0, 0, 560, 34 } } })
    {
        // Each cell is the form plus a gap, with 34 below for the caption. The dial's 300 by 270
        // gives cells of 320 by 304 and a board of 980 by 628.
        const int cellW = form.size.getWidth() + 20, cellH = form.size.getHeight() + 34;
        std::vector<std::unique_ptr<TunerRecords>> records; // outlive the board's faces
        FaceBoard board (cellW * 3 + 20, cellH * 2 + 20);
        std::vector<juce::Point<float>> dials;
        for (int i = 0; i < 6; ++i)
        {
            records.push_back (std::make_unique<TunerRecords>());
            // Each record is its own heap object, so this reference stays valid while the vector
            // grows. The face and its poly function both keep it.
            auto& r = *records.back();
            // Three columns and two rows: "strobe" is number 4, so column 1 and row 1, at x 340
            // and y 314 for the dial.
            const juce::Rectangle<int> at (20 + (i % 3) * cellW, 10 + (i / 3) * cellH, form.size.getWidth(), form.size.getHeight());
            auto& face = board.put<TunerFace> (at, states[i], r.pitch, r.strobe, r.analyser, [&r] { return r.poly; });
            // The face does not refresh itself from here on; the picture shows the values that set
            // writes below.
            face.stopTimer();
            face.compact = juce::String (form.name) == "compact";
            if (juce::String (form.name) == "dial")
            {
                // The centre is in board coordinates: the first cell starts at 20, 10, so its dial
                // is centred at 170, 215. The centre lies low in the cell because just the upper
                // arc is shown.
                face.centre = at.toFloat().getTopLeft().translated (150.0f, 205.0f);
                face.radius = 170.0f;
                face.halfAngle = 0.75f;
                face.noteBox = { face.centre.x - 40.0f, face.centre.y + 36.0f, 80.0f, 26.0f };
                dials.push_back (face.centre);
            }
            // Comes after the face is made, since it writes to the face as well as to the records.
            r.set (states[i], face);
        }
        // The dial plate a product picture paints under a dial tuner.
        board.extra = [dials] (juce::Graphics& g) {
            for (const auto c : dials)
            {
                juce::Path plate;
                plate.addPieSegment (juce::Rectangle<float> (2.0f * 182.0f, 2.0f * 182.0f).withCentre (c), -0.95f, 0.95f, 0.0f);
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c1a26), c.x, c.y - 180.0f, juce::Colour (0xff07060b), c.x, c.y, false));
                g.fillPath (plate);
                g.setColour (colours::violet.withAlpha ((juce::uint8) 0x55));
                g.strokePath (plate, juce::PathStrokeType (1.2f));
                for (int k = -10; k <= 10; ++k)
                {
                    // The 21 ticks cover the face's half angle of 0.75 to both sides in steps of
                    // 0.075. Every fifth starts further in and is drawn thicker. Angles count from
                    // straight up, hence the sine for x and the subtracted cosine for y.
                    const float a = 0.75f * (float) k / 10.0f, r0 = k % 5 == 0 ? 150.0f : 160.0f;
                    g.setColour ((k == 0 ? colours::orange : colours::lilac).withAlpha ((juce::uint8) (k % 5 == 0 ? 0xcc : 0x66)));
                    g.drawLine (c.x + r0 * std::sin (a), c.y - r0 * std::cos (a), c.x + 172.0f * std::sin (a), c.y - 172.0f * std::cos (a),
                                k % 5 == 0 ? 2.0f : 1.2f);
                }
            }
        };
        shots.push_back ({ juce::String ("face-tuner-") + form.name,
                           juce::String ("TunerFace ") + form.name + ": OFF, MUTE (reference 442), HUM 50, needle, strobe, poly",
                           snapshot (board) });
    }
}

// The two gate parameters in a tree that a GateLearner can be given. The threshold runs from -80
// to -10 in whole steps and starts at -50.
juce::AudioProcessorValueTreeState::ParameterLayout gateLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "gate_on", 1 }, "Gate", false));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gate_threshold", 1 }, "Gate Threshold",
                                                             juce::NormalisableRange<float> (-80.0f, -10.0f, 1.0f), -50.0f));
    return layout;
}

// The least processor that can carry a parameter tree. Each pose gets its own, so a threshold
// changed in one pose does not reach another.
struct GateHost : BareProcessor
{
    juce::AudioProcessorValueTreeState tree { *this, nullptr, "T", gateLayout() };
    const juce::String getName() const override { return "GateHost"; }
};

void learnGlass (std::vector<Shot>& shots)
{
    struct Pose
    {
        const char* name;
        // Brings the learners into the pose. Each function begins its learner first, then feeds it
        // input or hands it a finished take.
        std::function<void (GateLearner&, HumLearner&, std::atomic<float>&)> run;
    };
    const std::vector<Pose> poses {
        { "gate learning",
          [] (GateLearner& gate, HumLearner&, std::atomic<float>& input) {
              gate.begin();
              for (int i = 0; i < 52; ++i)
              {
                  // The level is stored before each tick, so that the tick finds it. The first 16
                  // ticks swing between -88 and -76, the later ones between -78 and -66.
                  input.store (-72.0f + 6.0f * std::sin ((float) i * 0.7f) - (i < 16 ? 10.0f : 0.0f));
                  gate.timerCallback();
              }
          } },
        { "gate result",
          [] (GateLearner& gate, HumLearner&, std::atomic<float>& input) {
              gate.begin();
              // Runs well past the 52 ticks of the learning pose, with a steady level between -52
              // and -46, so that the take comes to its result.
              for (int i = 0; i < 90; ++i)
              {
                  input.store (-49.0f + 3.0f * std::sin ((float) i));
                  gate.timerCallback();
              }
          } },
        { "nothing heard", [] (GateLearner& gate, HumLearner&, std::atomic<float>&) {
              gate.begin();
              // A take is handed over directly instead of being listened for; its level of -999
              // lies far below any real input.
              gate.onTake ({ 1, -999.0f });
          } },
        { "hum learning",
          [] (GateLearner&, HumLearner& hum, std::atomic<float>& input) {
              hum.begin();
              for (int i = 0; i < 25; ++i)
              {
                  // 25 ticks leave the learner in the middle of listening, with the level between
                  // -60 and -56.
                  input.store (-58.0f + 2.0f * std::cos ((float) i * 0.4f));
                  hum.timerCallback();
              }
          } },
        { "hum result",
          [] (GateLearner&, HumLearner& hum, std::atomic<float>&) {
              hum.begin();
              // A found hum of 50 Hz at -61.4 dB, filled in by hand so that no audio has to be
              // analysed.
              HumLearner::Take take;
              take.kind = 0;
              take.status = 0;
              take.found = true;
              take.hz = 50;
              take.levelDb = -61.4f;
              hum.onTake (take);
          } },
        { "cancelled", [] (GateLearner& gate, HumLearner&, std::atomic<float>&) {
              gate.begin();
              // Cancelling needs a learner that has begun; the glass then shows what follows a
              // stopped take.
              gate.cancel();
          } },
    };
    // The learners outlive the board, whose glasses point to them.
    std::atomic<float> input { -120.0f };
    // Passed to each HumLearner by address, so it has to stay in scope as long as they do.
    float width = 3.0f;
    // The hosts come before the gates, which use their trees, and the hum states before the hum
    // learners. Holding pointers keeps those objects in place while the vectors grow.
    std::vector<std::unique_ptr<GateHost>> hosts;
    std::vector<std::unique_ptr<dsp::HumLearning>> humStates;
    std::vector<std::unique_ptr<GateLearner>> gates;
    std::vector<std::unique_ptr<HumLearner>> hums;
    // Two columns of 440 and three rows of 230, which fits the six poses. A seventh would need a
    // taller board.
    FaceBoard board (2 * 440 + 30, 3 * 230 + 20);
    for (size_t i = 0; i < poses.size(); ++i)
    {
        hosts.push_back (std::make_unique<GateHost>());
        humStates.push_back (std::make_unique<dsp::HumLearning>());
        gates.push_back (std::make_unique<GateLearner> (hosts.back()->tree, input));
        HumLearner::Mains mains { [] { return 1; }, [] { return 1; }, [] (int) {} };
        hums.push_back (std::make_unique<HumLearner> (mains, *humStates.back(), input, &width));
        // Pose 3, "hum learning", goes to column 1 and row 1, at x 455 and y 240.
        auto& glass = board.put<LearnGlass> ({ 15 + (int) (i % 2) * 440, 10 + (int) (i / 2) * 230, 420, 190 }, poses[i].name, *gates.back(),
                                             *hums.back());
        glass.inset = { 18.0f, 10.0f };
        // The poses run one after another, so they can share one input level. It keeps the last
        // value stored until the next pose writes its own.
        poses[i].run (*gates.back(), *hums.back(), input);
        glass.stopTimer();
    }
    shots.push_back ({ "face-learn-glass", "LearnGlass: gate learning with its threshold line, results, hum learning and results",
                       snapshot (board) });
}

void picture (std::vector<Shot>& shots)
{
    FaceDemoPicture demo;
    // Lights the undo lamp, so the picture shows that the live layer is painted over the base.
    demo.canUndo = true;
    juce::Image image (juce::Image::ARGB, 836, 470, true);
    {
        // The inner block ends the graphics context, and with it the drawing, before the image is
        // handed on.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (0.5f));
        // Paints the component without a window. The true leaves the component's own alpha out of
        // account.
        demo.paintEntireComponent (g, true);
    }
    shots.push_back ({ "face-picture", "A stand-in product picture: the cached base at half size with its live history lamps", image });
}
} // namespace

// The order of the calls is the order of the pictures in the list. The groups share just the art,
// so one can be moved or left out without changing the others.
void faceKitStates (std::vector<Shot>& shots)
{
    knobs (shots);
    sliders (shots);
    keysAndLamps (shots);
    meters (shots);
    legends (shots);
    emblemAndBadge (shots);
    tunerForms (shots);
    learnGlass (shots);
    picture (shots);
}
} // namespace tonewell::devtools
