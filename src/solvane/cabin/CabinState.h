#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

// The animated record of the Solvane cabin, the interface through which its painters ask the
// editor for light, and the instruments' calibration. Message thread.
namespace tonewell::solvane
{
struct CabinLight;

// One tuner drum: eight faces round a cylinder. The target stays in 0..7; when it is brought
// back by a multiple of 8 the position moves by the same multiple, so it never spins back.
struct Drum
{
    float pos = 0.0f;
    float speed = 0.0f;
    int32_t target = 0;
};

struct CabinState
{
    float litLead = 0.0f;
    float lit = 0.0f;     // weight of light set 1
    float flash = 0.0f;   // weight of the lightning set
    float wheelDeg = 0.0f;
    bool wheelHeld = false;
    float grabAngle = 0.0f;
    bool grabbedRim = false;
    float heading = 0.0f;
    float yaw = 0.0f;
    float climb = 0.0f;
    float altitude = 53.0f;
    float bank = 0.0f;
    float gas = 0.0f;
    float kick = 0.0f;
    int32_t kickSeen = 0;
    float onset = 0.0f;
    int32_t onsetCount = 0;
    bool notePresent = false;
    float cents = 0.0f;
    Drum noteDrum, sharpDrum;
    int32_t lastNote = -1;
    juce::String noteName;
};

// What the cabin painters ask of the editor while they paint.
class CabinSource
{
public:
    virtual ~CabinSource() = default;
    virtual const CabinLight* composedLight() = 0;
    virtual void setLightScale (float scale) = 0;

    int generation = 0; // counts arrived light pictures
};

// Calibration of one instrument of the geometry record: two (value, angle) points and a rest.
struct Calibration
{
    float value0, angle0, value1, angle1, rest;
};
extern const Calibration calibrations[7];

// The value instrument i shows for the state (heading, bank, climb and kick, ...).
float instrumentValue (const CabinState& state, int instrument);
// The needle's drawing angle in degrees for a value: the calibration's map less the art angle.
float needleAngle (int instrument, float value);

// "C", "C#", ... "B" for a semitone (C = 0), reduced modulo 12.
juce::String noteNameOf (int semitone);
// The semitone of a shown name: A 9, B 11, C 0 ... plus a sharp; -1 for anything else.
int semitoneOf (const juce::String& name);

// Turns the drums toward note d (-1 for none), the way the pitch moved from lastNote.
void turnDrums (CabinState& state, int d);
// One spring step of a drum toward its target over dt, in sub-steps of at most 1/120 s.
void stepDrum (Drum& drum, float dt);
} // namespace tonewell::solvane
