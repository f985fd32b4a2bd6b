// The cabin's records: a fresh state, the needles' calibration, note names and how the
// tuner drums roll from one note to the next.
#include "solvane/cabin/CabinState.h"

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
