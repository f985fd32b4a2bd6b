/*
 * Checks that finalBuildKey gives equal states one key and tells changed states apart. A list of
 * small edits is applied one at a time to a default State, and the resulting keys are gathered in
 * a set that must grow with each edit.
 */
#include "cabinet/BuildKey.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace cabir;
using namespace cabir::synth;

// Every field a build reads makes the key differ; equal states give one key.
TEST (BuildKey, EveryFieldOfTheStateCounts)
{
    const State base;
    EXPECT_EQ (finalBuildKey (base), finalBuildKey (State {}));
    // An edit must move its field off the default, or the key rightly stays the same and the test
    // fails. The nextafter edit takes the smallest possible step, so the key may not round its
    // numbers.
    const std::vector<std::function<void (State&)>> changes = {
        [] (State& s) { s.box = "4x12-closed"; },
        [] (State& s) { s.back = 2; },
        [] (State& s) { s.speaker = "v30"; },
        [] (State& s) { s.wall = true; },
        [] (State& s) { s.cone = "paper"; },
        [] (State& s) { s.room = "studio"; },
        [] (State& s) { s.horn = false; },
        [] (State& s) { s.horn_db = -3.0; },
        [] (State& s) { s.micA.on = false; },
        [] (State& s) { s.micA.model = "sm57"; },
        [] (State& s) { s.micA.x = std::nextafter (s.micA.x, 1.0); },
        [] (State& s) { s.micA.y = 0.1; },
        [] (State& s) { s.micA.distance = 0.06; },
        [] (State& s) { s.micA.angle = 15.0; },
        [] (State& s) { s.micB.on = true; },
        [] (State& s) { s.micB.model = "ribbon"; },
        [] (State& s) { s.micB.x = 0.2; },
        [] (State& s) { s.micB.y = 0.2; },
        [] (State& s) { s.micB.distance = 0.5; },
        [] (State& s) { s.micB.angle = 30.0; },
        [] (State& s) { s.blend = 0.25; },
        [] (State& s) { s.align = false; },
        [] (State& s) { s.invert = true; },
        [] (State& s) { s.shift = 0.1; },
        [] (State& s) { s.eq.on = true; },
        [] (State& s) { s.eq.high_pass = 80.0; },
        [] (State& s) { s.eq.low_pass = 8000.0; },
        [] (State& s) { s.eq.high_pass_slope = 24; },
        [] (State& s) { s.eq.low_pass_slope = 24; },
        [] (State& s) { s.eq.bell1.hz = 300.0; },
        [] (State& s) { s.eq.bell2.db = 2.0; },
        [] (State& s) { s.eq.bell3.q = 2.0; },
    };
    // Starting with the base key means a changed key is compared with the default and with the
    // earlier changes too.
    std::set<std::string> keys { finalBuildKey (base) };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        // A fresh copy keeps edits from piling up, so a failure points at one entry, counted from
        // 0.
        State changed = base;
        changes[i] (changed);
        EXPECT_TRUE (keys.insert (finalBuildKey (changed)).second) << "change " << i << " left the key as it was";
    }

    // A text cannot pass for a run of fields.
    State a, b;
    // Joined by bare bars, b's box and back would read "x|1|", which is a's box alone.
    a.box = "x|1|";
    b.box = "x";
    b.back = 1;
    EXPECT_NE (finalBuildKey (a), finalBuildKey (b));
}
