// What the windscreen and the dashboard rely on from every world, run on each world built.
#include "StateHash.h"

#include "worlds/ice/IceDrive.h"
#include "worlds/plains/PlainsDrive.h"
#include "worlds/titan/TitanDrive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using tonewell::brasslark::Drive;

namespace
{
// Describes one world to the typed tests below: the concrete class, the values expected from it,
// and accessors for state that the tests read from the concrete class. A new world needs a struct
// with the same members and a place in the Worlds list.
struct PlainsWorldTraits
{
    using World = tonewell::brasslark::PlainsDrive;
    static constexpr const char* name = "Plains";
    static constexpr int look = 0;
    // Speeds without turbo in gear order, so gear g is at index g - 1.
    static constexpr float speeds[3] = { 2.4f, 6.2f, 13.5f };
    static constexpr int maxGears = 3;

    static std::unique_ptr<World> make (int gears) { return std::make_unique<World> (gears); }
    static int draws (const World& w) { return w.drawing().draws(); }
    static float steer (const World& w) { return w.state().steer; }
    static float heardLevel (const World& w) { return w.state().heardLevel; }
    static float heardAttack (const World& w) { return w.state().heardAttack; }

    // Everything a step may change, as one number.
    static uint64_t stateHash (const World& w)
    {
        // A field left out of this hash goes unnoticed by the repeatability test, so new state
        // that a step changes should be added here.
        const auto& s = w.state();
        tonewell::worlds::test::StateHash h;
        h.add (s.x).add (s.z).add (s.heading).add (s.pitch).add (s.eye).add (s.odometer).add (s.clock);
        h.add (s.speed).add (s.glow).add (s.loud).add (s.pulse).add (s.loudFast).add (s.rise);
        h.add (s.gear).add (s.turbo).add (s.steer).add (s.yawRate).add (s.lastSteer);
        return h.value();
    }
};

struct IceWorldTraits
{
    using World = tonewell::tinfinch::IceDrive;
    static constexpr const char* name = "Ice";
    static constexpr int look = 1;
    static constexpr float speeds[3] = { 2.4f, 6.2f, 13.5f };
    static constexpr int maxGears = 3;

    static std::unique_ptr<World> make (int gears) { return std::make_unique<World> (gears); }
    static int draws (const World& w) { return w.drawing().draws(); }
    static float steer (const World& w) { return w.state().steer; }
    static float heardLevel (const World& w) { return w.state().heardLevel; }
    static float heardAttack (const World& w) { return w.state().heardAttack; }

    static uint64_t stateHash (const World& w)
    {
        // The fields differ from those of Plains, so hashes can be compared only within one world.
        const auto& s = w.state();
        tonewell::worlds::test::StateHash h;
        h.add (s.x).add (s.z).add (s.heading).add (s.pitch).add (s.eye).add (s.odometer).add (s.clock);
        h.add (s.speed).add (s.snow).add (s.pulse).add (s.fast);
        h.add (s.gear).add (s.turbo).add (s.steer).add (s.yawRate).add (s.lastSteer);
        return h.value();
    }
};

struct TitanWorldTraits
{
    using World = tonewell::copperwren::TitanDrive;
    static constexpr const char* name = "Titan";
    static constexpr int look = 2;
    // Four gears here, and gear 3 is slower than in the other two worlds. Tests therefore take
    // their targets from this table and not from fixed numbers.
    static constexpr float speeds[4] = { 2.4f, 5.0f, 8.6f, 13.5f };
    static constexpr int maxGears = 4;

    static std::unique_ptr<World> make (int gears) { return std::make_unique<World> (gears); }
    static int draws (const World& w) { return w.draws(); }
    static float steer (const World& w) { return w.state().steer; }
    // This world names its heard values differently; the accessors give the tests one name for
    // both.
    static float heardLevel (const World& w) { return w.state().heardPeak; }
    static float heardAttack (const World& w) { return w.state().heardRatio; }

    static uint64_t stateHash (const World& w)
    {
        const auto& s = w.state();
        tonewell::worlds::test::StateHash h;
        h.add (s.x).add (s.z).add (s.heading).add (s.pitch).add (s.roll).add (s.camY).add (s.odometer).add (s.t);
        h.add (s.speed).add (s.boost).add (s.down).add (s.froth).add (s.white).add (s.rotorPhase);
        h.add (s.envSlow).add (s.punch).add (s.envFast).add (s.rise).add (s.hits).add (s.lastHit);
        h.add (s.gear).add (s.turbo).add (s.steer).add (s.yawRate).add (s.lastSteer).add (s.seedSea);
        // Buoys are added field by field, which keeps any padding bytes in the struct out of the
        // hash.
        for (const auto& b : s.buoys)
            h.add (b.x).add (b.z).add (b.kind).add (b.seed);
        h.add (s.fields).add (s.glass.drops).add (s.glass.trails).add (s.glass.wipeStart);
        return h.value();
    }
};

// Runs each test once per world. make returns the Drive interface, so tests that use it see only
// what the windscreen and the dashboard can; those that need the accessors call TypeParam::make
// for the concrete type.
template <typename Traits>
class DriveContract : public ::testing::Test
{
protected:
    static std::unique_ptr<Drive> make (int gears) { return Traits::make (gears); }

    // Pace after long enough in a gear for the speed to have arrived.
    static float arrivedPace (Drive& d)
    {
        // 200 steps of 0.05 s make 10 s, about 22 time constants of 0.45 s, so what remains of the
        // gap is far below the 1e-4 tolerance.
        for (int i = 0; i < 200; ++i)
            d.step (0.05);
        return d.pace();
    }
};

using Worlds = ::testing::Types<PlainsWorldTraits, IceWorldTraits, TitanWorldTraits>;
TYPED_TEST_SUITE (DriveContract, Worlds);

TYPED_TEST (DriveContract, AnswersItsFixedValues)
{
    // The base class depends on the type parameter, so its members are only found through this->.
    auto d = this->make (3);
    EXPECT_STREQ (d->name(), TypeParam::name);
    EXPECT_EQ (d->cpuLook(), TypeParam::look);
    EXPECT_DOUBLE_EQ (d->paceTau(), 0.45);
    EXPECT_EQ (d->gearCount(), 3);
    EXPECT_FALSE (d->cue());
    EXPECT_TRUE (d->hitTest (0.5f, 0.5f));
}

TYPED_TEST (DriveContract, SpeedForIsTheGearTableDoubledByTurbo)
{
    // Built with all the gears the world has, since a world made with fewer would clamp the higher
    // ones.
    auto d = this->make (TypeParam::maxGears);
    for (int g = 1; g <= TypeParam::maxGears; ++g)
    {
        EXPECT_FLOAT_EQ (d->speedFor (g, false), TypeParam::speeds[g - 1]) << "gear " << g;
        EXPECT_FLOAT_EQ (d->speedFor (g, true), 2.0f * TypeParam::speeds[g - 1]) << "gear " << g;
    }
    // Out-of-range gears clamp like setGear.
    EXPECT_FLOAT_EQ (d->speedFor (0, true), 2.0f * TypeParam::speeds[0]);
    // The limit is the gear count given to make, not the length of the table: with two gears,
    // asking for 3 gives gear 2.
    EXPECT_FLOAT_EQ (this->make (2)->speedFor (3, false), TypeParam::speeds[1]);
}

TYPED_TEST (DriveContract, SetGearClampsIntoTheWorldsGears)
{
    struct Case { int gears, asked, expected; };
    // No case builds more than three gears, the most that all the worlds have.
    for (const auto& c : { Case { 2, 0, 1 }, Case { 2, -5, 1 }, Case { 2, 7, 2 }, Case { 3, 2, 2 }, Case { 1, 3, 1 } })
    {
        auto d = this->make (c.gears);
        // Starting in top gear with turbo gives the pace a real distance to cover: Plains with two
        // gears starts at 12.4 and must come down to 2.4 when gear 0 is asked for.
        d->settle (c.gears, true);
        d->setTurbo (false);
        d->setGear (c.asked);
        EXPECT_NEAR (this->arrivedPace (*d), d->speedFor (c.expected, false), 1e-4)
            << c.asked << " on " << c.gears << " gears";
    }
}

TYPED_TEST (DriveContract, SettlePutsPaceAtItsTargetAtOnce)
{
    auto d = this->make (3);
    // No step is taken between settle and the reading, so the pace must jump and not ease.
    d->settle (2, false);
    EXPECT_FLOAT_EQ (d->pace(), TypeParam::speeds[1]);
    d->settle (3, true);
    EXPECT_FLOAT_EQ (d->pace(), 2.0f * TypeParam::speeds[2]);
}

TYPED_TEST (DriveContract, PaceEasesExponentiallyWhateverTheStepSize)
{
    // Covers the same second from gear 1 towards gear 3 in the given number of equal steps.
    const auto paceAfterOneSecond = [this] (int steps) {
        auto d = this->make (3);
        d->settle (1, false);
        d->setGear (3);
        for (int i = 0; i < steps; ++i)
            d->step (1.0 / steps);
        return d->pace();
    };
    const float from = TypeParam::speeds[0], to = TypeParam::speeds[2];
    // The exact solution leaves e^(-1 / 0.45), about 0.108, of the gap: 12.30 for Plains, on the
    // way from 2.4 to 13.5. Moving by a plain dt / tau share per step would leave about 0.095
    // after 20 steps and 0.103 after 50, so both checks would fail.
    const float expected = to + (from - to) * (float) std::exp (-1.0 / 0.45);
    EXPECT_NEAR (paceAfterOneSecond (20), expected, 1e-4);
    EXPECT_NEAR (paceAfterOneSecond (50), expected, 1e-4);
}

TYPED_TEST (DriveContract, InputsAreClampedNotRejected)
{
    // The concrete world is needed here, as the steer and draws accessors take it and not a Drive.
    auto d = TypeParam::make (3);
    d->setSteer (3.0f);
    EXPECT_FLOAT_EQ (TypeParam::steer (*d), 1.0f);
    d->setSteer (-1.5f);
    EXPECT_FLOAT_EQ (TypeParam::steer (*d), -1.0f);

    EXPECT_EQ (TypeParam::draws (*d), 1);
    // Draws are held to the range 1 to 16, so 0 becomes 1 and 40 becomes 16.
    for (const auto& [asked, kept] : { std::pair { 0, 1 }, { 1, 1 }, { 9, 9 }, { 16, 16 }, { 40, 16 } })
    {
        d->setDraws (asked);
        EXPECT_EQ (TypeParam::draws (*d), kept) << asked;
    }
}

TYPED_TEST (DriveContract, HearKeepsTheLargestReadingsUntilTheNextStep)
{
    auto d = TypeParam::make (3);
    d->hear (-0.4f, 1.2f);
    // Level and attack are kept separately and the level by magnitude: 0.4 stays from the first
    // call and 3.0 comes from the second.
    d->hear (0.2f, 3.0f);
    EXPECT_FLOAT_EQ (TypeParam::heardLevel (*d), 0.4f);
    EXPECT_FLOAT_EQ (TypeParam::heardAttack (*d), 3.0f);
    // A step uses up the readings, so a loud moment counts once and the next frame starts from
    // zero.
    d->step (0.02);
    EXPECT_FLOAT_EQ (TypeParam::heardLevel (*d), 0.0f);
    EXPECT_FLOAT_EQ (TypeParam::heardAttack (*d), 0.0f);
}

TYPED_TEST (DriveContract, UnbuiltSceneDrawsNothingAndSaysWhy)
{
    auto d = this->make (3);
    // Arbitrary starting values that would show if a failed read touched its outputs.
    std::vector<uint8_t> pixels { 1, 2, 3 };
    int w = 7, h = 9;
    EXPECT_FALSE (d->readPixels (pixels, w, h));
    EXPECT_EQ (pixels.size(), 3u);
    EXPECT_EQ (w, 7);
    EXPECT_EQ (h, 9);
    EXPECT_EQ (d->viewWidth(), 0);
    // A negative time can't be mistaken for a measured one.
    EXPECT_LT (d->frameMs(), 0.0f);

    d->releaseGl(); // safe with nothing built
    // The test sets up no GL context, so the build is expected to fail and leave a message.
    EXPECT_FALSE (d->buildGl());
    EXPECT_FALSE (d->glError().empty());
    // Rendering after a failed build must do no harm and still leave nothing to read back.
    d->render (800, 450, 0, 0, 0, 0.5f);
    EXPECT_FALSE (d->readPixels (pixels, w, h));
    d->releaseGl();
}

// A minute of gear changes, TURBO, steering and playing, stepped at a steady 50 Hz.
template <typename Traits>
uint64_t scriptedMinute()
{
    auto d = Traits::make (3);
    d->placeAt (120000.0, 90000.0, 0.3);
    d->setLit (true);
    for (int i = 0; i < 3000; ++i)
    {
        const double t = i * 0.02;
        // The gear changes every 700 steps, or 14 s, and goes 1, 2, 3, 1, 2 within the minute.
        d->setGear (1 + (i / 700) % 3);
        // Turbo is on from 18 to 36 s and again from 54 s. Its period differs from that of the
        // gears, so the two change at different moments.
        d->setTurbo ((i / 900) % 2 == 1);
        d->setSteer (t > 20.0 && t < 24.0 ? 0.7f : t > 40.0 && t < 41.0 ? -1.0f : 0.0f);
        // Twice a second the world hears a level that cycles through 0, 0.3, 0.6 and 0.9; the
        // strong attack of 12 comes every two seconds, together with level 0.
        if (i % 25 == 0)
            d->hear (0.3f * (float) (i % 4), i % 100 == 0 ? 12.0f : 1.0f);
        d->step (0.02);
    }
    return Traits::stateHash (static_cast<typename Traits::World&> (*d));
}

TYPED_TEST (DriveContract, ScriptedMinuteEndsInOneStateOnEveryRun)
{
    // Compares two runs with each other and not with a stored number, so changing how a world
    // drives needs no update here. It fails if a step depends on real time or on state left over
    // from the earlier run.
    EXPECT_EQ (scriptedMinute<TypeParam>(), scriptedMinute<TypeParam>());
}
} // namespace
