/*
 * Checks the built-in bass and guitar descriptions against their catalogues, from the raw text up
 * to a rendered response. families pairs each catalogue with its table and text so that the same
 * loops serve both. Sections are looked up by names built from catalogue keys, resolved through
 * their inherited sections, assembled into a Cab and compared or rendered. The catalogue test also
 * switches the process-wide current catalogue and has to put it back.
 */
#include "cabinet/BassCatalog.h"
#include "cabinet/BuiltInTables.h"
#include "cabinet/CabRender.h"
#include "cabinet/DescriptionTexts.h"
#include "cabinet/GuitarCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace cabir;
using namespace cabir::synth;

namespace
{
struct Family
{
    const char* name;
    const Catalog& catalog;
    // Held by reference, because a later check compares the address of this table with the one
    // tableForBox returns.
    const Table& table;
    std::string_view text;
};

std::vector<Family> families()
{
    return { { "bass", BassCatalog::get(), bassTable(), bassDescriptionText() },
             { "guitar", GuitarCatalog::get(), guitarTable(), guitarDescriptionText() } };
}

// Returns a marker for an absent key, so that a failed check shows the difference between a
// missing key and an empty value.
std::string valueOf (const Keys& keys, const std::string& key)
{
    const auto it = keys.find (key);
    return it == keys.end() ? "<missing>" : it->second;
}

bool listed (const std::vector<std::string>& list, const std::string& key)
{
    return std::find (list.begin(), list.end(), key) != list.end();
}

// Whether the response is finite and not silent.
bool sounds (const std::vector<double>& ir)
{
    // The threshold below is -120 dB relative to 1.
    double peak = 0.0;
    for (const double v : ir)
    {
        // Needs its own check: std::max (peak, NaN) keeps peak, so a NaN would otherwise pass
        // unnoticed.
        if (! std::isfinite (v))
            return false;
        peak = std::max (peak, std::abs (v));
    }
    return peak > 1.0e-6;
}
} // namespace

TEST (BuiltInDescriptions, TextsAreCleanAndHaveTheirSections)
{
    for (const auto& f : families())
    {
        // Comparing with an empty list, not just testing for emptiness, prints the findings when
        // the check fails.
        EXPECT_EQ (lintDescription (f.text), std::vector<std::string>()) << f.name;
        // A table is walked as name and section pairs; insert reports false for a name seen
        // before. The set is new for each family, so bass and guitar may share names.
        std::set<std::string> names;
        for (const auto& section : f.table)
            EXPECT_TRUE (names.insert (section.first).second) << f.name << ": " << section.first;
    }
    EXPECT_EQ (bassTable().size(), 108u);
    EXPECT_EQ (guitarTable().size(), 51u) << "59 sections, 8 of them options";
    // Parsing with the three options named must still give 51, so option sections are merged in
    // and not counted as sections of their own.
    EXPECT_EQ (parseTable (guitarDescriptionText(), { "speakers", "ribbon", "air" }).size(), 51u);
}

TEST (BuiltInDescriptions, EveryCatalogueEntryResolves)
{
    for (const auto& f : families())
    {
        for (const auto& kind : f.catalog.kinds)
        {
            const std::string where = std::string (f.name) + " " + kind.key;
            // The box key plus " cap" is the section a box is found by; the test stops here if it
            // is missing, since the checks below build on it.
            ASSERT_TRUE (hasSection (f.table, kind.key + " cap")) << where;
            EXPECT_EQ (&tableForBox (kind.key), &f.table) << where;

            const Cab cab = assembleCab (f.table, kind.key, Shot {});
            // Stops on a mismatch, because the loop below indexes driverXy by the catalogue's
            // driver count.
            ASSERT_EQ (cab.driverXy.size(), kind.drivers.size()) << where;
            for (size_t d = 0; d < kind.drivers.size(); ++d)
            {
                EXPECT_NEAR (cab.driverXy[d].x, kind.drivers[d].x, 1.0e-6) << where;
                EXPECT_NEAR (cab.driverXy[d].y, kind.drivers[d].y, 1.0e-6) << where;
            }
            EXPECT_NEAR (cab.effectiveRadiusM, kind.coneRadius, 1.0e-6) << where;
            EXPECT_NEAR (cab.baffleWidthM, kind.width, 1.0e-6) << where;
            EXPECT_NEAR (cab.baffleHeightM, kind.height, 1.0e-6) << where;
            EXPECT_GT (cab.baffleDepthM, 0.15) << where;
            EXPECT_EQ (cab.driverModes.size(), kind.drivers.size()) << where;
            EXPECT_EQ (cab.lengthMs, 100.0) << where;

            EXPECT_EQ (cab.horn, kind.hasHorn) << where;
            if (kind.hasHorn)
            {
                EXPECT_NEAR (cab.hornX, kind.horn.x, 1.0e-6) << where;
                EXPECT_NEAR (cab.hornY, kind.horn.y, 1.0e-6) << where;
            }

            // A box in none of the three lists has to be ported. A half-open box counts as open
            // too, so it sets both openBack and halfBack.
            const bool closed = listed (f.catalog.closedBoxes, kind.key);
            const bool open = listed (f.catalog.openBoxes, kind.key);
            const bool half = listed (f.catalog.halfBoxes, kind.key);
            EXPECT_EQ (cab.ported, ! closed && ! open && ! half) << where;
            EXPECT_EQ (cab.openBack, open || half) << where;
            EXPECT_EQ (cab.halfBack, half) << where;
            if (kind.hasPort)
            {
                EXPECT_FALSE (cab.portRear) << where;
                EXPECT_NEAR (cab.portX, kind.port.x, 1.0e-6) << where;
                EXPECT_NEAR (cab.portY, kind.port.y, 1.0e-6) << where;
            }
            else if (cab.ported)
            {
                EXPECT_TRUE (cab.portRear) << where << ": a ported box with no front port breathes at the back";
            }

            EXPECT_TRUE (hasSection (f.table, "mic-" + kind.mic)) << where;
            if (! kind.voicing.empty())
            {
                EXPECT_EQ (valueOf (resolve (f.table, kind.key + " cap"), "speaker_name"), kind.voicing) << where;
            }

            // Every section of the box resolves to the same box.
            for (const auto& section : f.table)
            {
                // rfind with position 0 is a starts-with test. The space after the key keeps out
                // boxes whose longer key merely begins with this one.
                if (section.first.rfind (kind.key + " ", 0) == 0)
                {
                    EXPECT_EQ (readPairs (resolve (f.table, section.first), "driver_xy").size(), kind.drivers.size()) << section.first;
                }
            }
        }
        for (const auto& mic : f.catalog.mics)
            EXPECT_TRUE (hasSection (f.table, "mic-" + mic)) << f.name << " " << mic;
        for (const auto& voicing : f.catalog.voicings)
        {
            EXPECT_TRUE (hasSection (f.table, "speaker-" + voicing)) << voicing;
            // Each voicing needs a paper section beside its plain one, since a shot can ask for
            // either cone.
            EXPECT_TRUE (hasSection (f.table, "speaker-" + voicing + "-paper")) << voicing;
        }
    }
}

TEST (BuiltInDescriptions, TellingSectionsResolveAsWritten)
{
    const auto edge = resolve (bassTable(), "4x10-classic edge");
    EXPECT_EQ (valueOf (edge, "mic_distance_m"), "0.04");
    EXPECT_EQ (valueOf (edge, "mic_radial_offset_fraction"), "0.8");
    EXPECT_EQ (valueOf (edge, "seed"), "41051");

    EXPECT_EQ (valueOf (resolve (guitarTable(), "2x12-open cap"), "open_q_factor"), "0.45")
        << "own keys win although the line stands above inherit";
    EXPECT_EQ (valueOf (resolve (guitarTable(), "speaker-dark-paper"), "top_eq"), "6300/2/2, 8000/2/2.5, 10000/2/1, 16000/1.2/-5");
    EXPECT_EQ (valueOf (resolve (guitarTable(), "4x12-closed edge"), "cap_top"), "-22/6500/11000/0.7") << "the air option";
    EXPECT_EQ (valueOf (resolve (guitarTable(), "mic-ribbon"), "proximity_strength"), "1.0") << "the ribbon option";

    const auto hornOff = resolve (bassTable(), "1x12-round cap horn-off");
    EXPECT_EQ (valueOf (hornOff, "horn"), "absent");
    // The position is still there while the horn is marked absent, so the horn key must win when
    // cabFromKeys reads both.
    EXPECT_NE (valueOf (hornOff, "horn_xy"), "<missing>");
    Cab cab;
    cabFromKeys (cab, hornOff);
    EXPECT_FALSE (cab.horn);
}

TEST (BuiltInDescriptions, EveryBoxMicrophoneAndSpeakerSounds)
{
    constexpr size_t shortTransform = 1024; // enough to hear whether anything is broken
    for (const auto& f : families())
    {
        for (const auto& kind : f.catalog.kinds)
            EXPECT_TRUE (sounds (render (assembleCab (f.table, kind.key, Shot {}), shortTransform))) << kind.key;
        // Microphones and speakers are tried on the first box alone, which makes the number of
        // renders a sum and not a product of the lists.
        const std::string box = f.catalog.kinds.front().key;
        for (const auto& mic : f.catalog.mics)
        {
            Shot shot;
            shot.micModel = mic;
            EXPECT_TRUE (sounds (render (assembleCab (f.table, box, shot), shortTransform))) << mic;
        }
        for (const auto& voicing : f.catalog.voicings)
            for (const char* cone : { "", "paper" })
            {
                Shot shot;
                shot.speaker = voicing;
                shot.cone = cone;
                EXPECT_TRUE (sounds (render (assembleCab (f.table, box, shot), shortTransform))) << voicing << " " << cone;
            }
    }
}

TEST (Catalogues, LookupsAndTheCurrentCatalogue)
{
    EXPECT_TRUE (Catalog::containsBox (GuitarCatalog::get().kinds, "4x12-closed"));
    // Box keys are compared with case.
    EXPECT_FALSE (Catalog::containsBox (GuitarCatalog::get().kinds, "4X12-closed"));
    EXPECT_FALSE (Catalog::containsBox (GuitarCatalog::get().kinds, ""));
    EXPECT_FALSE (Catalog::containsBox (BassCatalog::get().kinds, "4x12-closed"));
    EXPECT_EQ (BassCatalog::get().kinds.size(), 28u);
    EXPECT_EQ (GuitarCatalog::get().kinds.size(), 7u);
    // Holds only if earlier tests in the process left the bass catalogue selected.
    EXPECT_EQ (&currentCatalog(), &BassCatalog::get()) << "bass until a product selects one";

    // Only the key is filled in, so the group has to follow from the key and the current
    // catalogue.
    auto kind = [] (const char* key) { CabKind k; k.key = key; return k; };
    EXPECT_EQ (BassCatalog::groupOf (kind ("8x10-classic")), 0);
    EXPECT_EQ (BassCatalog::groupOf (kind ("1x15-classic")), 1);
    EXPECT_EQ (BassCatalog::groupOf (kind ("2x12-open")), 1);
    EXPECT_EQ (BassCatalog::maxBoxSize(), std::make_pair (0.72f, 1.24f));

    // From here the same static calls answer for guitar, although they are named through
    // BassCatalog: the largest box goes from 0.72 by 1.24 to 0.76 by 0.76.
    selectCatalog (2);
    EXPECT_EQ (&currentCatalog(), &GuitarCatalog::get());
    EXPECT_EQ (BassCatalog::groupOf (kind ("4x12-closed")), 0);
    EXPECT_EQ (BassCatalog::groupOf (kind ("2x12-vertical")), 3);
    EXPECT_EQ (BassCatalog::groupOf (kind ("1x10-open")), 2);
    EXPECT_EQ (BassCatalog::maxBoxSize(), std::make_pair (0.76f, 0.76f));
    // Restores the shared selection for tests that run later in this process.
    selectCatalog (1);
    EXPECT_EQ (&currentCatalog(), &BassCatalog::get());
}

TEST (Shots, AShotCopiesOneMicrophoneAndTheCabinetSwitches)
{
    State state;
    state.box = "4x12-closed";
    state.back = 2;
    state.horn = false;
    state.horn_db = -6;
    state.wall = true;
    state.micB.angle = 20;
    // The second argument picks the microphone. Model, x and distance were not set above, so the
    // values expected below are micB's defaults, while the angle of 20 was set.
    const Shot b = shotOf (state, state.micB);
    EXPECT_EQ (b.micModel, "u87");
    EXPECT_EQ (b.micX, 0.4);
    EXPECT_EQ (b.micDistanceM, 0.25);
    EXPECT_EQ (b.micAngleDeg, 20.0);
    EXPECT_FALSE (b.hornOn);
    EXPECT_EQ (b.hornDb, -6.0);
    EXPECT_EQ (b.back, 2);
    EXPECT_TRUE (b.wall);
    EXPECT_TRUE (b.speaker.empty() && b.cone.empty() && b.room.empty());
}
