/*
 * Turns tuner measurements into display values: note and cents, needle position, strobe stripes
 * and the cells of the single strings. The functions draw nothing and keep no state between calls,
 * so each result depends on the arguments alone. noteName() and octaveOf() take a MIDI note number
 * such as the one mono() yields.
 */
#include "editor/TunerReadout.h"

#include "tuner/Analyzer.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tunerview
{
Mono mono (float frequencyHz, float referenceHz, float needleCents, int humFamily, bool strobeActive, int lockedNote,
           double lockedHz) noexcept
{
    Mono m;
    const double f = frequencyHz;
    m.pitched = f > 0.0;
    if (strobeActive && lockedNote >= 0)
    {
        // The strobe names the note it follows, even when the pitch is nearer another.
        m.note = lockedNote;
        m.cents = f > 0.0 && lockedHz > 0.0 ? 1200.0 * std::log2 (f / lockedHz) : 0.0;
    }
    else if (f > 0.0 && referenceHz > 0.0f)
    {
        // The reference is note 69. With 440 Hz, 452 Hz gives about 69.47, so note 69 at +47
        // cents; 453 Hz passes the midpoint and becomes note 70 at about -50.
        const double midi = 12.0 * std::log2 (f / double (referenceHz)) + 69.0;
        m.note = int (std::round (midi));
        m.cents = (midi - m.note) * 100.0;
    }
    m.hum = m.pitched ? humFamily : 0;
    // The needle's cents decide this, not the cents computed above, so the two may differ.
    m.tuned = m.pitched && std::abs (needleCents) <= inTuneCents && m.hum == 0;
    return m;
}

juce::String noteName (int midiNote)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    int r = midiNote % 12;
    // The remainder keeps the sign of the note: -1 gives -1, which becomes 11, "B".
    if (r < 0)
        r += 12;
    return names[r];
}

int octaveOf (int midiNote) noexcept
{
    return midiNote / 12 - 1;
}

juce::String centsText (double cents)
{
    const auto whole = (int) std::nearbyint (cents); // ties to even in the default rounding mode
    return juce::String (cents >= 0.5 ? "+" : "") + juce::String (whole) + " C";
}

float needlePercent (float n) noexcept
{
    // Maps -50..50 to 0..100, so -20 gives 30. NaN goes to the left end.
    return n < -50.0f || std::isnan (n) ? 0.0f : std::min (n, 50.0f) + 50.0f;
}

float offTune (float cents) noexcept
{
    return std::min (1.0f, std::abs (cents) / 25.0f);
}

StrobeRow strobeRow (int harmonic, double drift, float level, double phase) noexcept
{
    StrobeRow row;
    const double a = std::abs (drift) * harmonic;
    // Stripes are clear up to 8 and gone from 14. Drift 5.5 at harmonic 2 gives 11, so clarity is
    // 0.5; at full strength wash and stripe are then both 0.25.
    const float clarity = (float) std::clamp (1.0 - (a - 8.0) / 6.0, 0.0, 1.0);
    const float strength = std::clamp ((level - 0.05f) / 0.45f, 0.0f, 1.0f);
    row.washAlpha = std::max (0.0f, (1.0f - clarity) * strength * 0.5f);
    row.stripe = strength > 0.0f ? (0.7f * strength + 0.3f) * 0.5f * clarity : 0.0f;
    row.period = 32.0f / (float) std::max (1, harmonic);
    row.offset = (float) std::fmod (phase * 32.0, (double) row.period);
    // The half-period limit is applied last, so it overrides the 2 px minimum when the period is
    // short.
    row.stripeWidth = std::min (std::max (2.0f, row.stripe * row.period), row.period / 2.0f);
    return row;
}

int polyStringCount (const tuner::Analyzer& analyzer) noexcept
{
    return std::clamp ((int) analyzer.tuning.count, 0, 6);
}

PolyCell polyCell (const tuner::Analyzer& analyzer, int string, int resultCount) noexcept
{
    PolyCell cell;
    // The note is set before the early return, so a string without a result still has its name.
    cell.note = analyzer.tuning.notes[std::clamp (string, 0, 5)];
    if (string >= std::min (resultCount, 6))
        return cell;

    const auto& result = analyzer.reading.strings[(size_t) string];
    cell.state = result.state <= 3 ? result.state : 0;
    if (cell.state == 2)
    {
        // Tested on the raw cents, before clamping.
        cell.tuned = std::abs (result.cents) <= inTuneCents;
        cell.cents = std::clamp (result.cents, -50.0f, 50.0f);
    }
    cell.sharp = (cell.state == 2 || cell.state == 3) && result.cents > 0.0f;
    return cell;
}
} // namespace tonewell::tunerview
