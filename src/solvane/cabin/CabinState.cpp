/*
 * Works out where the needles and the two tuner drums of the cabin stand. A reading goes from
 * instrumentValue through needleAngle and its row of calibrations. For the drums, turnDrums sets
 * whole-face targets when the note changes, and stepDrum then moves each position towards its
 * target over time.
 */
#include "solvane/cabin/CabinState.h"

#include "face/SolvaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
// Two value and angle pairs per instrument, joined by a straight line; the two values must differ,
// as needleAngle divides by their distance. Rows 3 and 4 both read the altitude: 2.5 maps to 90
// degrees on one and 900 on the other, two turns and a half.
const Calibration calibrations[7] = {
    { 0, 0, 360, -360, 0 },  { -18, 27, 18, -27, 0 }, { -1, 110, 1, 430, 0 }, { 0, 0, 10, 360, 0 },
    { 0, 0, 1, 360, 0 },     { 0, -120, 1, 120, 0.4f }, { -50, -40, 50, 40, 0 },
};

float instrumentValue (const CabinState& s, int i)
{
    switch (i)
    {
        case 0: return s.heading;
        case 1: return s.bank;
        case 2: return std::clamp (s.climb + 0.35f * s.kick, -1.0f, 1.0f);
        case 3:
        case 4: return s.altitude;
        case 5: return std::clamp (0.4f + 0.45f * s.gas, 0.0f, 1.0f);
        case 6: return s.notePresent ? std::clamp (s.cents, -47.0f, 47.0f) : 0.0f;
        default: return 0.0f;
    }
}

float needleAngle (int i, float value)
{
    const auto& c = calibrations[i];
    const float mapped = c.angle0 + (value - c.value0) * (c.angle1 - c.angle0) / (c.value1 - c.value0);
    // Bank is not limited in instrumentValue, so the angle is limited here.
    if (i == 1)
        return std::clamp (mapped, -28.5f, 28.5f);
    const float angle = mapped - face::solvane::instruments[i].artAngle;
    if (i == 0 || i == 3 || i == 4)
        return std::fmod (angle, 360.0f);
    return angle;
}

juce::String noteNameOf (int semitone)
{
    static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names[((semitone % 12) + 12) % 12];
}

int semitoneOf (const juce::String& name)
{
    if (name.isEmpty())
        return -1;
    static const int letters[] = { 9, 11, 0, 2, 4, 5, 7 }; // A..G
    const auto c = name[0];
    if (c < 'A' || c > 'G')
        return -1;
    int d = letters[c - 'A'];
    if (name.length() > 1 && name[1] == '#' && c != 'B' && c != 'E')
        d += 1;
    return d % 12;
}

namespace
{
int floorMod (int a, int m)
{
    return ((a % m) + m) % m;
}

// Brings a drum's target back into 0..7, moving its position by the same multiple of 8.
void wrap (Drum& d)
{
    const int w = floorMod (d.target, 8);
    d.pos += (float) (w - d.target);
    d.target = w;
}

// Rounds a drum's target to a whole turn (faces 5..7 up, 1..4 down) and brings it to face
// 0, moving the position by the same turns.
void home (Drum& d)
{
    // From target 5 the nearest whole turn is 8, so position 5 becomes -3 and the drum rolls on
    // three faces to 0.
    const int turns = (int) std::floor (d.target / 8.0) * 8 + (floorMod (d.target, 8) >= 5 ? 8 : 0);
    d.pos -= (float) turns;
    d.target = 0;
}
} // namespace

void turnDrums (CabinState& s, int d)
{
    if (d == s.lastNote)
        return;
    if (d < 0)
    {
        home (s.noteDrum);
        home (s.sharpDrum);
        s.lastNote = -1;
        return;
    }
    static const int faces[12] = { 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7 };
    const int forward = floorMod (faces[d] - s.noteDrum.target, 8);
    const int backward = forward == 0 ? 0 : 8 - forward;
    bool goForward;
    if (s.lastNote < 0)
        goForward = backward >= forward;
    else
    {
        // The drum turns the way the pitch moved, even when that is longer. B to C is one semitone
        // up, so it goes forward from face 7 past blank 0 to 1. A tritone takes the shorter way.
        const int i = floorMod (d - s.lastNote, 12);
        goForward = i < 6 || (i == 6 && backward >= forward);
    }
    const int step = goForward ? 1 : -1;
    s.noteDrum.target += goForward ? forward : -backward;
    const bool sharp = noteNameOf (d).length() > 1;
    const bool oddFace = floorMod (s.sharpDrum.target, 2) == 1;
    // Odd faces of the second drum stand for a sharp, so one step changes it.
    if (oddFace != sharp)
        s.sharpDrum.target += step;
    wrap (s.noteDrum);
    wrap (s.sharpDrum);
    s.lastNote = d;
}

void stepDrum (Drum& drum, float dt)
{
    if (dt <= 0.0f)
        return;
    // Steps of at most 1/120 keep the stiff spring stable on a slow frame: dt = 0.02 gives three.
    const int n = std::max (1, (int) std::ceil (120.0f * dt));
    const float h = dt / (float) n;
    for (int k = 0; k < n; ++k)
    {
        drum.speed += (((float) drum.target - drum.pos) * 400.0f - 24.8f * drum.speed) * h;
        drum.pos += drum.speed * h;
    }
}
} // namespace tonewell::solvane
