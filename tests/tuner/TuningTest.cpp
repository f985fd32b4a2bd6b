/*
 * Pins down the tuning table, the validation and caching of stored tuner preferences, and the
 * figures the analyser derives from a tuning, a reference pitch and a sample rate. Rows 0 to 3 are
 * guitar tunings and 4 to 8 bass tunings, and the lookup and analyser tests rely on that order.
 * Preference cells live as long as the program and are looked up by a text key, so tests that need
 * a fresh cell must use a key of their own.
 */
#include "tuner/Analyzer.h"
#include "tuner/TunerPreferences.h"
#include "tuner/Tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace tonewell::tuner;

TEST (TuningTable, RowsGroupsAndLabels)
{
    struct Row
    {
        const char* id;
        uint32_t count;
        int first, last;
        const char* shortLabel;
    };
    // One entry per table row in the same order: the loop below runs to tuningRowCount, so a new
    // tuning needs its entry here too.
    const Row rows[] = { { "guitar", 6, 40, 64, "STANDARD" },       { "guitar-drop-d", 6, 38, 64, "DROP D" },
                         { "guitar-half-down", 6, 39, 63, "HALF DOWN" }, { "guitar-whole-down", 6, 38, 62, "WHOLE DOWN" },
                         { "bass-4", 4, 28, 43, "4 STR" },          { "bass-5", 5, 23, 43, "5 STR" },
                         { "bass-6", 6, 23, 48, "6 STR" },          { "bass-drop-d", 4, 26, 43, "DROP D" },
                         { "bass-half-down", 4, 27, 42, "HALF DOWN" } };
    for (int i = 0; i < tuningRowCount; ++i)
    {
        const auto& t = tuningRow (i);
        SCOPED_TRACE (rows[i].id);
        EXPECT_STREQ (t.id, rows[i].id);
        EXPECT_EQ (t.count, rows[i].count);
        EXPECT_EQ (t.notes[0], rows[i].first);
        EXPECT_EQ (t.notes[t.count - 1], rows[i].last);
        // Note slots beyond the string count must be zero.
        for (uint32_t s = t.count; s < 6; ++s)
            EXPECT_EQ (t.notes[s], 0);
        EXPECT_STREQ (tuningLabels (t.id, "?").second, rows[i].shortLabel);
    }
    EXPECT_STREQ (tuningLabels ("guitar-half-down", "?").first, "Half step down");
    // An unknown or null id gives the fallback text.
    EXPECT_STREQ (tuningLabels ("ukulele", "Custom").first, "Custom");
    EXPECT_STREQ (tuningLabels (nullptr, "Custom").second, "Custom");
}

TEST (TuningTable, IdLookupStaysInTheProductsGroup)
{
    EXPECT_EQ (tuningRowForId ("guitar-drop-d", false), 1);
    // An id from the other group falls back to the first row of the product's own group: 0 for
    // guitar, 4 for bass.
    EXPECT_EQ (tuningRowForId ("bass-5", false), 0);
    EXPECT_EQ (tuningRowForId ("guitar-drop-d", true), 4);
    EXPECT_EQ (tuningRowForId ("bass-half-down", true), 8);
    EXPECT_EQ (tuningRowForId ("Guitar", false), 0);
    EXPECT_EQ (tuningRowForId ("", true), 4);
}

TEST (TunerPreferences, StoredValuesAreValidated)
{
    // Only 0 and 1 are accepted from storage; other values become 0.
    EXPECT_EQ (validDisplay (0), 0);
    EXPECT_EQ (validDisplay (1), 1);
    EXPECT_EQ (validDisplay (2), 0);
    EXPECT_EQ (validDisplay (3), 0);
    EXPECT_EQ (validDisplay (-1), 0);

    // 434 lies midway between 432 and 436 and goes down, while 435 is nearer 436. Values outside
    // the range end at 432 or 445.
    const int references[][2] = { { 440, 440 }, { 434, 432 }, { 435, 436 }, { 436, 436 }, { 446, 445 },
                                  { 450, 445 }, { 0, 432 }, { 500, 445 }, { 441, 441 } };
    for (auto [stored, expected] : references)
        EXPECT_EQ (snapReference (stored), expected) << stored;

    // A value midway between two steps goes to the lower one, so -75 becomes -80 and -55 becomes
    // -60. The ends are -80 and -50.
    const int floors[][2] = { { -60, -60 }, { -75, -80 }, { -65, -70 }, { -55, -60 }, { -52, -50 },
                              { -100, -80 }, { 0, -50 }, { -40, -50 } };
    for (auto [stored, expected] : floors)
        EXPECT_EQ (snapFloor (stored), expected) << stored;
}

TEST (TunerPreferences, CellsAreReadOncePerProduct)
{
    int loads = 0;
    auto stored = [&] { ++loads; return 3; };
    int& first = readDisplay ("test-cells-a", stored);
    EXPECT_EQ (first, 0); // a stored 3 does not survive a restart
    first = 3;            // but the cell holds any mode while the program runs
    int& again = readDisplay ("test-cells-a", stored);
    // The same address and a single load show that the second call returned the existing cell
    // without asking storage.
    EXPECT_EQ (&first, &again);
    EXPECT_EQ (again, 3);
    EXPECT_EQ (loads, 1);

    int& other = readDisplay ("test-cells-b", [] { return 1; });
    EXPECT_NE (&other, &first);
    EXPECT_EQ (other, 1);

    // The key already has a display cell holding 3, yet the tuning reads 5: each setting keeps
    // cells of its own.
    EXPECT_EQ (readTuning ("test-cells-a", true, [] { return std::string ("bass-5"); }), 5);
    EXPECT_EQ (readTuning ("test-cells-b", false, [] { return std::string ("bass-5"); }), 0);
    // Loaded values are snapped on the way in, here 434 to 432.
    EXPECT_EQ (readReference ("test-cells-a", [] { return 434; }), 432);
    EXPECT_EQ (readFloor ("test-cells-a", [] { return -75; }), -80);
}

TEST (TunerPreferences, DefaultsWithNothingStored)
{
    // These keys are new, because a cell used by another test would keep its value and never call
    // the loader.
    EXPECT_EQ (readDisplay ("test-defaults", [] { return 0; }), 0);
    EXPECT_EQ (readTuning ("test-defaults", false, [] { return std::string(); }), 0);
    EXPECT_EQ (readTuning ("test-defaults-bass", true, [] { return std::string(); }), 4);
    EXPECT_EQ (readReference ("test-defaults", [] { return defaultReferenceHz; }), 440);
    EXPECT_EQ (readFloor ("test-defaults", [] { return defaultFloorDb; }), -60);
}

TEST (AnalyzerTuning, TargetsFromTuningAndReference)
{
    auto analyzer = std::make_unique<Analyzer>();
    // No tuning has been applied, so these are the analyser's defaults: standard guitar at 440 Hz.
    analyzer->prepare (48000.0);
    const double expected[6] = { 82.41, 110.00, 146.83, 196.00, 246.94, 329.63 };
    for (int s = 0; s < 6; ++s)
    {
        EXPECT_NEAR (analyzer->openHz[s], expected[s], 0.01);
        EXPECT_EQ (analyzer->sortedStrings[s], s);
        EXPECT_FLOAT_EQ (analyzer->reading.strings[s].targetHz, (float) analyzer->openHz[s]);
    }
    // Twice the top string plus 220 cents: 2 x 329.63 x 2^(220 / 1200).
    EXPECT_NEAR (analyzer->partialCeilingHz, 748.6, 0.1);
    EXPECT_DOUBLE_EQ (analyzer->maxAnalysisHz, 864.0); // 0.36 x 2400 Hz
    EXPECT_EQ (analyzer->stringCount, 6);

    analyzer->applyTuning (tuningRow (4), 432.0);
    EXPECT_EQ (analyzer->stringCount, 4);
    EXPECT_NEAR (analyzer->openHz[0], 432.0 * std::pow (2.0, (28 - 69) / 12.0), 1e-9);
    EXPECT_NEAR (analyzer->openHz[4], 432.0 * std::pow (2.0, -69 / 12.0), 1e-9); // note 0, unused
    // The ceiling follows the highest string in use, index 3 here, and ignores the two empty
    // slots.
    EXPECT_NEAR (analyzer->partialCeilingHz, 2.0 * analyzer->openHz[3] * std::pow (2.0, 220.0 / 1200.0), 1e-9);
    EXPECT_EQ (analyzer->reading.stringCount, 4);
    // The unused slot reports 0 Hz in the reading although openHz[4] holds about 8.03 Hz.
    EXPECT_FLOAT_EQ (analyzer->reading.strings[4].targetHz, 0.0f);
}

TEST (AnalyzerTuning, PrepareSetsTheDecimation)
{
    struct Case
    {
        double rate;
        int decimation;
        double analysisRate;
    };
    // The decimation is a whole number near rate / 2400. A rate of 4000 is treated as 8000, hence
    // 8000 / 3.
    const Case cases[] = { { 48000, 20, 2400 }, { 44100, 18, 2450 }, { 22050, 9, 2450 }, { 4000, 3, 8000.0 / 3 },
                           { 96000, 40, 2400 } };
    // One analyser serves all cases, so each prepare has to replace what the last one set.
    auto analyzer = std::make_unique<Analyzer>();
    for (const auto& c : cases)
    {
        analyzer->prepare (c.rate);
        EXPECT_EQ (analyzer->decimation, c.decimation) << c.rate;
        EXPECT_NEAR (analyzer->analysisRate, c.analysisRate, 1e-9) << c.rate;
        // Either limit can win: at 48000 it is 0.36 x 2400 = 864 Hz, but at 44100 that product is
        // 882 and the ceiling's 880.9 is lower.
        EXPECT_NEAR (analyzer->maxAnalysisHz, std::min (0.36 * c.analysisRate, analyzer->partialCeilingHz * 1.15 + 20), 1e-9);
    }
}
