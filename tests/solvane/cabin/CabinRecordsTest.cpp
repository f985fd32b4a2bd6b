// The cabin's records: a fresh state, the needles' calibration, note names, how the tuner drums
// roll from one note to the next, and the engraved signs of the controls.
#include "solvane/cabin/CabinState.h"
#include "solvane/cabin/Signs.h"

#include <gtest/gtest.h>

namespace tonewell::solvane::test
{
TEST (CabinRecords, AFreshCabinIsLevelAtItsAltitudeWithNoNote)
{
    const CabinState s;
    EXPECT_EQ (s.altitude, 53.0f);
    EXPECT_EQ (s.lastNote, -1);
    EXPECT_TRUE (s.noteName.isEmpty());
    EXPECT_EQ (s.lit + s.flash + s.wheelDeg + s.heading + s.gas + s.kick + s.noteDrum.pos + s.sharpDrum.pos, 0.0f);
    EXPECT_FALSE (s.notePresent || s.wheelHeld);
}

TEST (CabinRecords, NeedlesWrapTheirDialsAndTheInclinometerStaysInItsWindow)
{
    EXPECT_NEAR (needleAngle (0, 370.0f), needleAngle (0, 10.0f), 1e-3f);
    for (float bank : { -100.0f, -18.0f, 0.0f, 18.0f, 100.0f })
    {
        EXPECT_GE (needleAngle (1, bank), -28.5f);
        EXPECT_LE (needleAngle (1, bank), 28.5f);
    }
    EXPECT_NEAR (needleAngle (1, 18.0f), -27.0f, 1e-4f);
    // The variometer's art points left (270 degrees): climb 0 maps to 270, so the needle turns 0.
    EXPECT_NEAR (needleAngle (2, 0.0f), 0.0f, 1e-4f);
    // The gas needle rests at 0.4 of its travel.
    CabinState s;
    EXPECT_NEAR (instrumentValue (s, 5), 0.4f, 1e-6f);
    s.notePresent = true;
    s.cents = 80;
    EXPECT_EQ (instrumentValue (s, 6), 47.0f);
}

TEST (CabinRecords, NoteNamesReadBackAsTheirSemitones)
{
    struct Case
    {
        const char* name;
        int semitone;
    };
    const Case cases[] = { { "C", 0 }, { "C#", 1 }, { "E", 4 }, { "E#", 4 }, { "B#", 11 }, { "F#", 6 }, { "A", 9 },
                           { "G#", 8 }, { "", -1 }, { "H", -1 }, { "c", -1 }, { "#", -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (semitoneOf (c.name), c.semitone) << c.name;
    for (int d = 0; d < 12; ++d)
        EXPECT_EQ (semitoneOf (noteNameOf (d)), d);
    EXPECT_EQ (noteNameOf (-1), "B");
}

// Drums roll the way the pitch moved, by the shorter way for a tritone, ties forward.
TEST (CabinRecords, DrumsRollTheWayThePitchMoved)
{
    struct Case
    {
        int from, to, letterFace, letterMove, sharpFace;
    };
    const Case cases[] = {
        { 4, 5, 4, +1, 0 },  // E -> F: one face forward, no sharp
        { 0, 11, 7, -2, 0 }, // C -> B: backward from face 1 to 7 the short way
        { 0, 6, 4, +3, 1 },  // C -> F#: a tritone, forward (3) beats backward (5)
        { 9, 10, 6, 0, 1 },  // A -> A#: the letter stays, the sharp drum turns
    };
    for (const auto& c : cases)
    {
        CabinState s;
        turnDrums (s, c.from);
        const float ahead = (float) s.noteDrum.target - s.noteDrum.pos; // the roll still to come
        turnDrums (s, c.to);
        EXPECT_EQ (s.noteDrum.target, c.letterFace) << c.from << " -> " << c.to;
        EXPECT_EQ (s.sharpDrum.target % 2, c.sharpFace) << c.from << " -> " << c.to;
        EXPECT_NEAR ((float) s.noteDrum.target - s.noteDrum.pos - ahead, (float) c.letterMove, 1e-5f) << c.from << " -> " << c.to;
        EXPECT_EQ (s.lastNote, c.to);
    }
}

TEST (CabinRecords, WithoutANoteTheDrumsGoHomeWithoutSpinningBack)
{
    CabinState s;
    turnDrums (s, 11); // B: face 7, the short way back from 0
    for (int i = 0; i < 400; ++i)
    {
        stepDrum (s.noteDrum, 0.1f);
        stepDrum (s.sharpDrum, 0.1f);
    }
    EXPECT_NEAR (s.noteDrum.pos, 7.0f, 1e-3f);
    turnDrums (s, -1);
    EXPECT_EQ (s.noteDrum.target, 0);
    // Face 7 rounds up to a whole turn: the drum rolls one face forward to face 0.
    EXPECT_NEAR (s.noteDrum.pos, -1.0f, 1e-3f);
    EXPECT_EQ (s.lastNote, -1);
}
} // namespace tonewell::solvane::test

namespace tonewell::solvane::test
{
TEST (Signs, NamesFindTheirSignsExactlyWhateverTheCase)
{
    struct Case
    {
        const char* name;
        std::optional<signs::Kind> kind;
    };
    const Case cases[] = { { " Gain ", signs::Kind::Gain },    { "MID", signs::Kind::Middle },    { "bass cut", signs::Kind::BassCut },
                           { "basscut", std::nullopt },        { "", std::nullopt },              { "Input", signs::Kind::In },
                           { "output", signs::Kind::Out },     { "Limiter", signs::Kind::Limiter }, { "clean", std::nullopt },
                           { "presence", signs::Kind::Presence } };
    for (const auto& c : cases)
        EXPECT_EQ (signs::kindFor (c.name), c.kind) << "'" << c.name << "'";
}

TEST (Signs, BoundsHoldTheFillsAndHalfOfEveryStroke)
{
    EXPECT_EQ (signs::bounds (signs::Kind::Gain), juce::Rectangle<float> (-13, -7, 26, 13.5f));
    // The dirty sign's zigzag runs from -14 to 14 and from -5 to 5; its 2.6 wide stroke adds 1.3.
    const auto dirty = signs::bounds (signs::Kind::Dirty);
    EXPECT_LE (dirty.getX(), -15.3f + 1e-3f);
    EXPECT_GE (dirty.getBottom(), 6.3f - 1e-3f);
    EXPECT_LT (dirty.getWidth(), 31.5f);
    EXPECT_EQ (signs::bounds (signs::Kind::Clean), signs::bounds (signs::Kind::Middle));
    EXPECT_TRUE (signs::partsOf (signs::Kind::Clean).strokes[0].path == signs::partsOf (signs::Kind::Middle).strokes[0].path);
    EXPECT_TRUE (signs::partsOf ((signs::Kind) 18).strokes.empty());
    // The slanted P of PARK: 14 units tall, its left edge at 0.
    const auto park = signs::parkMark().getBounds();
    EXPECT_NEAR (park.getHeight(), 14.0f, 0.01f);
    EXPECT_NEAR (park.getX(), 0.0f, 1e-3f);
    EXPECT_NEAR (park.getCentreY(), 0.0f, 0.01f);
}

TEST (Signs, ALightInkCastsItsOwnShadowAndACutIsAGroove)
{
    // The gain wedge's lower edge ends 6.75 below the centre; the shadow reaches a unit lower.
    const auto shadowBelow = [] (juce::Colour ink, juce::Colour under) {
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        signs::draw (g, signs::Kind::Gain, ink, under, { 50, 50 }, 1.0f);
        return image.getPixelAt (60, 57).getAlpha();
    };
    EXPECT_GT (shadowBelow (juce::Colour (0xffefe4c9), juce::Colours::transparentBlack), 60);
    EXPECT_EQ (shadowBelow (juce::Colour (0xff120a05), juce::Colours::transparentBlack), 0);
    EXPECT_GT (shadowBelow (juce::Colour (0xff120a05), juce::Colour (0xffffc08a)), 60);

    signs::Parts groove;
    juce::Path cut;
    cut.startNewSubPath (10, 20);
    cut.lineTo (30, 20);
    groove.strokes.push_back ({ cut, 6.0f, true });
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        signs::drawParts (g, groove, {}, juce::Colour (0x80ffffff), 1.0f);
    }
    const auto c = image.getPixelAt (20, 20);
    EXPECT_NEAR (c.getAlpha(), 0x80, 2);
    EXPECT_NEAR (c.getRed(), 0x15, 4);
    EXPECT_NEAR (c.getBlue(), 0x0e, 4);
}
} // namespace tonewell::solvane::test
