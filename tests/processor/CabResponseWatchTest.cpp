// What the cabinet stage asks before it fades in: is the response handed over the one the
// parameters ask for now? Every setting baked into the response counts, and the factory
// choice once one was applied.
#include "processor/CabResponseWatch.h"

#include <gtest/gtest.h>

#include <atomic>

namespace tw = tonewell;

namespace
{
struct Knobs
{
    std::atomic<float> trimOn { 0.0f }, trim { 1.0f }, hpfOn { 0.0f }, hpfHz { 80.0f }, hpfSlope { 1.0f }, lpfOn { 0.0f },
        lpfHz { 7000.0f }, lpfSlope { 1.0f }, invert { 0.0f }, choice { 3.0f };

    tw::CabResponseWatch::Sources sources()
    {
        return { &trimOn, &trim, &hpfOn, &hpfHz, &hpfSlope, &lpfOn, &lpfHz, &lpfSlope, &invert, &choice };
    }
};

struct Move
{
    const char* name;
    std::atomic<float> Knobs::*knob;
    float value;
    bool countsForBass; // the bass cabinet has no trim or cuts of its own
};
} // namespace

TEST (CabResponseWatch, EverySettingInTheResponseAndTheChoiceMakeItStaleUntilPublished)
{
    const Move moves[] = {
        { "trim on", &Knobs::trimOn, 1.0f, false },      { "trim", &Knobs::trim, 0.5f, true },
        { "high-pass on", &Knobs::hpfOn, 1.0f, false },  { "high-pass corner", &Knobs::hpfHz, 400.0f, true },
        { "high-pass slope", &Knobs::hpfSlope, 4.0f, true }, { "low-pass on", &Knobs::lpfOn, 1.0f, false },
        { "low-pass corner", &Knobs::lpfHz, 2000.0f, true }, { "low-pass slope", &Knobs::lpfSlope, 0.0f, true },
        { "polarity", &Knobs::invert, 1.0f, true },       { "choice", &Knobs::choice, 7.0f, true },
    };
    for (const bool guitar : { true, false })
        for (const auto& m : moves)
        {
            Knobs knobs;
            tw::CabResponseWatch watch;
            watch.connect (knobs.sources(), guitar);
            EXPECT_FALSE (watch.current()) << m.name << ": nothing handed over yet";
            watch.publish (watch.wantedShaping(), 3);
            EXPECT_TRUE (watch.current()) << m.name;

            (knobs.*m.knob).store (m.value);
            EXPECT_EQ (watch.current(), ! (guitar || m.countsForBass)) << m.name << (guitar ? ", guitar" : ", bass");
            watch.publish (watch.wantedShaping(), static_cast<int> ((knobs.choice).load()));
            EXPECT_TRUE (watch.current()) << m.name << (guitar ? ", guitar" : ", bass");
        }
}

TEST (CabResponseWatch, AResponseHandedOverBeforeAnyChoiceStandsForEveryChoice)
{
    Knobs knobs;
    tw::CabResponseWatch watch;
    watch.connect (knobs.sources(), true);
    watch.publish (watch.wantedShaping(), -1);
    for (const float choice : { 0.0f, 3.0f, 30.0f })
    {
        knobs.choice.store (choice);
        EXPECT_TRUE (watch.current()) << choice;
    }
    // A product without the choice compares the shaping alone.
    auto sources = knobs.sources();
    sources.choice = nullptr;
    watch.connect (sources, true);
    watch.publish (watch.wantedShaping(), 5);
    EXPECT_TRUE (watch.current());
    knobs.hpfOn.store (1.0f);
    EXPECT_FALSE (watch.current());
}
