// The tuner face from fake tuner records: what it shows in each state, and probes of the
// painted needle, strobe and poly forms.
#include "FaceProbe.h"
#include "RepaintCounter.h"

#include "face/TunerFace.h"
#include "tuner/Analyzer.h"
#include "tuner/HumOscillators.h"
#include "tuner/PitchTracker.h"

#include <gtest/gtest.h>

namespace tonewell::face
{
namespace
{
// The face holds on to the three records and asks the callback for poly, so a test edits a field
// and the next shown() reflects it, with no message loop. The records stand before the face
// because members are built in order and the face is constructed from them.
struct Records
{
    tuner::PitchTracker pitch;
    tuner::HumOscillators strobe;
    tuner::Analyzer analyser;
    bool poly = false;
    TunerFace face { pitch, strobe, analyser, [this] { return poly; } };

    Records()
    {
        analyser.tuning.count = 6;
        const int notes[] = { 40, 45, 50, 55, 59, 64 };
        for (int i = 0; i < 6; ++i)
            analyser.tuning.notes[i] = notes[i];
    }

    // Cents are stored as given, not worked out from hz, so a test can ask for 80 cents, beyond
    // the scale's end. Leaving mains out resets it to 0 and so clears the hum of an earlier call.
    void note (float hz, float cents, int mains = 0)
    {
        pitch.frequencyHz = hz;
        pitch.cents = cents;
        pitch.mainsHz = mains;
    }

    // Fills the strings from the first on; entries past the list keep their old values and only
    // stringCount leaves them out. The loop has no bound of its own, so the list must fit
    // reading.strings.
    void results (std::initializer_list<std::pair<int, float>> strings)
    {
        analyser.reading.windowMs = 1000.0f;
        analyser.reading.stringCount = (int) strings.size();
        int i = 0;
        for (const auto& [state, cents] : strings)
        {
            analyser.reading.strings[i].state = (uint8_t) state;
            analyser.reading.strings[i].cents = cents;
            ++i;
        }
    }
};

// Ranges instead of one exact colour, because blended edges differ slightly from the face's
// orange. That orange, 0xffff8a3d, is 255, 138, 61 and passes; the violet 0xff9778ff fails on red
// (151) and on blue (255).
bool isOrange (juce::Colour c)
{
    return c.getAlpha() > 150 && c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 170 && c.getBlue() < 110;
}
} // namespace

TEST (TunerFace, StatusReferenceAndHumTable)
{
    Records r;
    struct Case
    {
        bool on, mute;
        const char* status;
    };
    // Off wins over mute: the third case has mute set and still reads OFF. Muting alone changes
    // the word but keeps the orange of a tuner that is on.
    for (const auto& c : { Case { true, false, "ON" }, Case { true, true, "MUTE" }, Case { false, true, "OFF" }, Case { false, false, "OFF" } })
    {
        r.face.on = c.on;
        r.face.mute = c.mute;
        EXPECT_EQ (r.face.shown().status, c.status);
        EXPECT_EQ (r.face.shown().statusColour, c.on ? juce::Colour (0xffff8a3d) : juce::Colour (0xff9778ff));
    }

    r.face.on = true;
    r.pitch.referenceHz = 440.0f;
    EXPECT_TRUE (r.face.shown().referenceText.isEmpty());
    r.pitch.referenceHz = 442.0f;
    EXPECT_EQ (r.face.shown().referenceText, "A 442");
    // The pitch record still says 442 here while the analyser says 440, so an empty text can only
    // come from the analyser's value.
    r.poly = true;
    r.analyser.referenceHz = 440.0;
    EXPECT_TRUE (r.face.shown().referenceText.isEmpty()) << "poly forms read the analyser's reference";
    r.poly = false;
    r.pitch.referenceHz = 440.0f;

    r.note (82.41f, 1.0f);
    auto s = r.face.shown();
    EXPECT_EQ (s.noteText, "E2");
    EXPECT_EQ (s.noteColour, juce::Colour (0xff5fc97a));

    // Mains at 50 turns the same pitch record into a hum. 40 % of 255 is 102, the alpha expected
    // of the needle below.
    r.note (50.0f, 0.5f, 50);
    s = r.face.shown();
    EXPECT_EQ (s.humText, "HUM 50");
    EXPECT_EQ (s.stripeColour, juce::Colour (0x66b9a6ff));
    EXPECT_EQ (s.needleColour.getAlpha(), 102) << "the needle at 40 % of its alpha";

    // The record holds both a pitch and a hum, so it is the on switch alone that hides them.
    r.note (60.0f, 0.5f, 60);
    r.face.on = false;
    EXPECT_FALSE (r.face.shown().hasPitch) << "a tuner that is off shows no pitch and no hum";
    EXPECT_EQ (r.face.shown().hum, 0);

    r.face.on = true;
    // Mains falls back to 0, which ends the dimming, and 80 cents is limited to the scale's 50.
    r.note (100.0f, 80.0f);
    s = r.face.shown();
    EXPECT_FLOAT_EQ (s.needleCents, 50.0f);
    EXPECT_EQ (s.tuneColour, juce::Colour (0xffff8a3d)) << "fully orange from 25 cents on";
}

TEST (TunerFace, PolyCellsTable)
{
    Records r;
    // One cell for each rule: in tune at 1 cent, flat and limited from -60 to -50, state 3 on the
    // sharp side, states 1 and 0, and a state the face does not know.
    r.results ({ { 2, 1.0f }, { 2, -60.0f }, { 3, 120.0f }, { 1, 0.0f }, { 0, 0.0f }, { 7, 3.0f } });
    auto s = r.face.shown();
    ASSERT_EQ (s.cells.count, 6);
    EXPECT_EQ (s.cells.cell[0].inTune, 1);
    EXPECT_FLOAT_EQ (s.cells.cell[1].cents, -50.0f);
    EXPECT_EQ (s.cells.cell[1].sharp, 0);
    EXPECT_EQ (s.cells.cell[2].state, 3);
    EXPECT_EQ (s.cells.cell[2].sharp, 1);
    EXPECT_EQ (s.cells.cell[3].state, 1);
    EXPECT_EQ (s.cells.cell[5].state, 0) << "an unknown state leaves the cell idle";

    r.face.on = false;
    s = r.face.shown();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (s.cells.cell[i].state, 0) << "a tuner that is off shows idle cells";

    // The number of cells follows the tuning, not the reading, which still has six strings: 0
    // gives none and 9 is limited to six.
    r.analyser.tuning.count = 0;
    EXPECT_EQ (r.face.shown().cells.count, 0);
    r.analyser.tuning.count = 9;
    EXPECT_EQ (r.face.shown().cells.count, 6);
}

TEST (TunerFace, PaintedForms)
{
    Records r;
    r.face.setBounds (0, 0, 400, 120);
    r.note (100.0f, 80.0f); // pinned at +50

    // Strip: x1 = 96 + 18 + 8 = 122, scale width S = 268 - 8 - 18 = 242; needle at x1 + S.
    auto strip = test::paintOf (r.face);
    EXPECT_TRUE (isOrange (strip.getPixelAt (364, 40))) << "the pinned needle sits at the scale's end";
    // This point lies left of both the centre tick and the needle, so the orange found at the
    // other two is not a filled scale.
    EXPECT_FALSE (isOrange (strip.getPixelAt (200, 40)));
    // The centre tick is at 122 + 242 / 2 = 243.
    EXPECT_TRUE (isOrange (strip.getPixelAt (243, 40))) << "the centre tick is orange";

    // Strobe: three tracks across the scale, stripes only with pitch.
    r.strobe.strobeActive = 1;
    r.strobe.note = 40;
    // The pitch record is still set; switching off is what leaves the tracks without stripes, so
    // their bare alpha can be read.
    r.face.on = false;
    const auto idle = test::paintOf (r.face);
    EXPECT_NEAR (idle.getPixelAt (200, 40).getAlpha(), 0x29, 3);

    // Poly strip with a pluck-alone cell: the orange hint centred on the bottom line.
    r.strobe.strobeActive = 0;
    r.face.on = true;
    r.poly = true;
    r.results ({ { 1, 0.0f } });
    const auto poly = test::paintOf (r.face);
    // Counts orange pixels in a box centred on x = 200, the middle of the 400 wide face. A minimum
    // count leaves room for differences in how the hint is drawn.
    int orange = 0;
    for (int y = 86; y < 110; ++y)
        for (int x = 120; x < 280; ++x)
            orange += isOrange (poly.getPixelAt (x, y)) ? 1 : 0;
    EXPECT_GT (orange, 40);

    // Dial: the needle turns by cents x halfAngle / 50 about the centre.
    Records d;
    // The face sits at (100, 100) and centre is given in the parent's coordinates, so in the
    // painted image it is at (150, 180), the origin used for the tip below.
    d.face.setBounds (100, 100, 300, 300);
    d.face.centre = { 250.0f, 280.0f };
    d.face.radius = 150.0f;
    d.face.halfAngle = 0.8f;
    d.face.noteBox = { 220.0f, 300.0f, 60.0f, 30.0f };
    d.note (100.0f, -80.0f);
    const auto dial = test::paintOf (d.face);
    // -80 cents is limited to -50, and -50 x 0.8 / 50 gives -0.8. The 0.8 in the next line is a
    // different one: the share of the radius at which the needle is probed. That lands on pixel
    // (63, 96).
    const float angle = -0.8f;
    const juce::Point<float> tip (150.0f + 0.8f * 150.0f * std::sin (angle), 180.0f - 0.8f * 150.0f * std::cos (angle));
    EXPECT_TRUE (isOrange (dial.getPixelAt ((int) tip.x, (int) tip.y)));
}
} // namespace tonewell::face

namespace tonewell::face
{
namespace
{
// A tuner face that counts the repaints it asks for.
struct RepaintCount
{
    Records records;
    // The records carry a face of their own, but the counter is attached to this one, so settings
    // such as mute or the bounds must be changed here to be counted.
    TunerFace face { records.pitch, records.strobe, records.analyser, [this] { return records.poly; } };
    testsupport::RepaintCounter& counter = testsupport::RepaintCounter::attachTo (face);

    // One look at the records; the repaints asked for so far.
    int repaintsAfterLook()
    {
        face.timerCallback();
        return counter.asked;
    }
};
} // namespace

// The face looks at the records 30 times a second but repaints only when something it
// shows changed: the needle, the note, a strobe band, the poly cells or its own settings.
TEST (TunerFace, RepaintsOnlyWhatChanged)
{
    RepaintCount p;
    p.face.stopTimer(); // looks only when the test asks
    p.face.setBounds (0, 0, 400, 120);
    p.records.note (110.0f, 3.0f);
    // Read after setBounds, which may ask for a repaint itself, so that only the look's own
    // request counts.
    const int beforeFirstLook = p.counter.asked;
    int painted = p.repaintsAfterLook();
    ASSERT_GT (painted, beforeFirstLook) << "the first look";

    EXPECT_EQ (p.repaintsAfterLook(), painted) << "nothing changed";
    EXPECT_EQ (p.repaintsAfterLook(), painted) << "nothing changed";

    struct Change
    {
        const char* what;
        std::function<void (RepaintCount&)> apply;
    };
    // The changes add up, so their order matters: the hum case repeats 3.5 cents to leave mains as
    // the only difference, the bands change while the strobe is on, and the string is measured
    // once the poly form is shown.
    const Change changes[] = {
        { "needle", [] (RepaintCount& c) { c.records.note (110.0f, 3.5f); } },
        { "hum", [] (RepaintCount& c) { c.records.note (110.0f, 3.5f, 50); } },
        { "strobe on", [] (RepaintCount& c) { c.records.strobe.strobeActive = 1; } },
        { "strobe band turns", [] (RepaintCount& c) { c.records.strobe.bands[1].displayPhase += 0.01; } },
        { "strobe band locks", [] (RepaintCount& c) { c.records.strobe.bands[2].strength = 0.4f; } },
        { "poly shown", [] (RepaintCount& c) { c.records.poly = true; } },
        { "a string measured", [] (RepaintCount& c) { c.records.results ({ { 2, 4.0f } }); } },
        { "muted", [] (RepaintCount& c) { c.face.mute = true; } },
        { "compact", [] (RepaintCount& c) { c.face.compact = true; } },
        { "moved", [] (RepaintCount& c) { c.face.setBounds (0, 0, 380, 120); } },
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        change.apply (p);
        const int applied = p.counter.asked; // a move asks for one itself
        const int now = p.repaintsAfterLook();
        EXPECT_GT (now, applied);
        painted = now;
        EXPECT_EQ (p.repaintsAfterLook(), painted) << "and then no more";
    }
}
} // namespace tonewell::face
