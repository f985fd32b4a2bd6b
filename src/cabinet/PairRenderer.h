#pragma once

#include "cabinet/Cab.h"
#include "cabinet/DescriptionTable.h"
#include "cabinet/Shot.h"
#include "cabinet/State.h"

#include <atomic>
#include <string>
#include <vector>

namespace cabir::synth
{
// What the two-microphone render needs from a state.
struct Pair
{
    Shot a;
    Shot b;
    double blend = 0.5; // share of microphone B
    bool align = true;
    bool invert = false;
    double shiftSeconds = 0.0;
};

// The two microphones' contributions, each after blend, polarity, post EQ and
// normalisation; a[i] + b[i] is sample i of the response.
struct CabParts
{
    std::vector<float> a;
    std::vector<float> b;
};

// The mixed response and, for a pair, its two parts (empty for one microphone).
struct MixResult
{
    std::vector<float> mix;
    std::vector<float> a;
    std::vector<float> b;
};

// A processor's render memory: the last response of each microphone, so a request whose
// microphone did not change renders nothing. One build at a time (see RenderMemory).
class PairRenderer
{
public:
    struct Slot
    {
        std::string key;
        std::vector<double> response;
        size_t renders = 0; // how many times this slot rendered

        // The stored response when key matches, else a new render stored under key (not
        // kept when *stop cut it short).
        const std::vector<double>& fetch (const std::string& wanted, const Cab& cab, size_t n,
                                          const std::atomic<bool>* stop = nullptr);
    };

    Slot slotA;
    Slot slotB;
    const Table* table = nullptr; // the table the slots were filled from
    // Set from any thread, it cuts the renders short (their results are not kept); the
    // flag outlives the renderer.
    const std::atomic<bool>* stop = nullptr;

    // Empties both slots when the table differs from the one they were filled from.
    void useTable (const Table& chosen);

    // Renders both microphones (in parallel when both changed), lines them up, shifts,
    // level-matches them over 500 Hz to 2 kHz, blends and normalises to a 0.5 peak.
    MixResult mixed (const Table& chosen, const State& state, const Pair& pair, size_t n);
};

// Seconds from the nearest point of any cone to the record's microphone.
double earliestArrival (const Cab& cab);

// The response delayed by a fractional time (circular over twice its length).
std::vector<double> delayed (const std::vector<double>& x, double seconds);

// The response's level over 500 Hz to 2 kHz in an n-point transform.
double bandLevel (size_t n, const std::vector<double>& x);
} // namespace cabir::synth
