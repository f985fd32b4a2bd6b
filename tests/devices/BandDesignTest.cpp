/*
 * Checks how section values become filter bands: tables and small hand-built sections go in, and
 * the designed filters are compared with direct designBand calls or measured in dB. Two builders
 * supply the material, one section whose band moves over a range and one whose positions fix
 * frequency and Q. designOne sends a single section through designBankBands at a chosen rate. The
 * last test skips the filters and checks the label-to-position arithmetic that linked frequencies
 * rest on.
 */
#include "ToneTestSupport.h"
#include "devices/BandDesign.h"

#include <gtest/gtest.h>


using namespace vardo::rigplayer;
using tone_test::sameSection;
using tone_test::sectionDb;

namespace
{
// Builds a bell whose resting point is 0 dB at 1000 Hz. Index 0 of the range arrays is the low end
// (-12 dB, 500 Hz) and index 1 the high end (9 dB, 2000 Hz). The gains are deliberately unequal,
// so a design that mixes up the two ends cannot pass.
Section rangeSection (const std::string& name, int sweep, const std::string& reference)
{
    Section s;
    s.name = name;
    s.sweep = sweep;
    s.reference = reference;
    s.placement = "post";
    BandRange band;
    band.type = BandType::Bell;
    band.hz = 1000.0;
    band.q = 1.0;
    band.rangeDb[0] = -12.0;
    band.rangeDb[1] = 9.0;
    band.hzAt[0] = 500.0;
    band.hzAt[1] = 2000.0;
    s.bands.push_back (band);
    return s;
}

// Two positions mark the ends of a 0 to 10 sweep: 200 Hz with Q 1 and 800 Hz with Q 3. Labels
// between them have to be interpolated. The section has no bands of its own, so it serves purely
// as a source of frequency and Q.
Section pointsSection (const std::string& name)
{
    Section s;
    s.name = name;
    s.sweep = 10;
    s.placement = "post";
    Section::Position lo;
    lo.value = "0";
    lo.norm = 0.0;
    lo.hz = 200.0;
    lo.q = 1.0;
    Section::Position hi;
    hi.value = "10";
    hi.norm = 1.0;
    hi.hz = 800.0;
    hi.q = 3.0;
    s.positions = { lo, hi };
    return s;
}

// Designs one section alone at the given value. It asks for bank 1, so the section must be placed
// "post"; any other placement would come back empty.
BankBands designOne (const Section& section, const std::string& value, double rate = 48000.0)
{
    std::map<std::string, std::string> values { { section.name, value } };
    return designBankBands ({ section }, values, 1, rate);
}
} // namespace

// One row of the table below. When designs is false, gainDb and hz are not read and the rows leave
// them at zero.
struct ShiftCase
{
    int sweep;
    std::string reference;
    std::string value;
    bool designs;
    double gainDb;
    double hz;
};

class RangeShift : public ::testing::TestWithParam<ShiftCase>
{
};

// The section's value moves its bands from the low end through flat at the reference to
// the high end; texts that are not whole numbers design nothing.
TEST_P (RangeShift, MovesGainAndFrequencyWithTheValue)
{
    const auto& c = GetParam();
    const auto bank = designOne (rangeSection ("drive", c.sweep, c.reference), c.value);
    if (! c.designs)
    {
        // The count and the list of designed filters must both be empty, since callers may read
        // either one.
        EXPECT_EQ (bank.set.count, 0);
        EXPECT_TRUE (bank.designed.empty());
        return;
    }
    ASSERT_EQ (bank.set.count, 1);
    const auto expected = designBand (BandType::Bell, c.hz, c.gainDb, 1.0, 0.5, 48000.0);
    // The coefficients are compared first; the level at the band's own frequency then checks the
    // gain independently of designBand, which produced the expected value.
    EXPECT_TRUE (sameSection (bank.designed[0], expected));
    EXPECT_NEAR (sectionDb (bank.designed[0], c.hz, 48000.0), c.gainDb, 1e-6);
}

// With sweep 6 and reference 3, value 6 is the full high end and 0 the full low end. With sweep 4
// and reference 0, value 2 is halfway up: gain moves linearly, 9 * 0.5 = 4.5 dB, while frequency
// moves by ratio, 1000 * 2^0.5 = about 1414 Hz. A fraction, an empty text and a sweep of zero
// design nothing.
INSTANTIATE_TEST_SUITE_P (Table, RangeShift,
                          ::testing::Values (ShiftCase { 6, "3", "3", true, 0.0, 1000.0 },
                                             ShiftCase { 6, "3", "6", true, 9.0, 2000.0 },
                                             ShiftCase { 6, "3", "0", true, -12.0, 500.0 },
                                             ShiftCase { 4, "0", "2", true, 4.5, 1000.0 * std::sqrt (2.0) },
                                             ShiftCase { 6, "3", "4.5", false, 0.0, 0.0 },
                                             ShiftCase { 6, "3", "", false, 0.0, 0.0 },
                                             ShiftCase { 0, "3", "3", false, 0.0, 0.0 }));

TEST (BandDesign, ClampsFrequencyAndQ)
{
    // Out-of-range input gives exactly the filter of the nearest limit. Frequency is held between
    // 10 Hz and 23520 Hz, which is 0.49 of the 48 kHz rate and so stays below half the rate; Q is
    // held between 0.05 and 20.
    EXPECT_TRUE (sameSection (designBand (BandType::Bell, 5.0, 6.0, 1.0, 0.5, 48000.0),
                              designBand (BandType::Bell, 10.0, 6.0, 1.0, 0.5, 48000.0)));
    EXPECT_TRUE (sameSection (designBand (BandType::Bell, 30000.0, 6.0, 1.0, 0.5, 48000.0),
                              designBand (BandType::Bell, 23520.0, 6.0, 1.0, 0.5, 48000.0)));
    EXPECT_TRUE (sameSection (designBand (BandType::Bell, 1000.0, 6.0, 0.01, 0.5, 48000.0),
                              designBand (BandType::Bell, 1000.0, 6.0, 0.05, 0.5, 48000.0)));
    EXPECT_TRUE (sameSection (designBand (BandType::Bell, 1000.0, 6.0, 50.0, 0.5, 48000.0),
                              designBand (BandType::Bell, 1000.0, 6.0, 20.0, 0.5, 48000.0)));

    // Without a host rate the design runs at 48 kHz.
    EXPECT_TRUE (sameSection (designOne (rangeSection ("d", 6, "3"), "6", 0.0).designed.at (0),
                              designOne (rangeSection ("d", 6, "3"), "6", 48000.0).designed.at (0)));
}

TEST (BandDesign, ShelvesAndTiltReachTheirLevels)
{
    const double rate = 48000.0;
    const auto low = designBand (BandType::LowShelf, 200.0, 6.0, 0.707, 0.5, rate);
    // A shelf reaches its full gain far out on its own side and leaves the other side at 0 dB. The
    // test frequencies lie well away from the corner, because near it the level is still on the
    // slope.
    EXPECT_NEAR (sectionDb (low, 10.0, rate), 6.0, 0.05);
    EXPECT_NEAR (sectionDb (low, 10000.0, rate), 0.0, 0.05);
    const auto high = designBand (BandType::HighShelf, 2000.0, -6.0, 0.707, 0.5, rate);
    EXPECT_NEAR (sectionDb (high, 20.0, rate), 0.0, 0.05);
    EXPECT_NEAR (sectionDb (high, 23990.0, rate), -6.0, 0.05);

    const auto tilt = designBand (BandType::Tilt, 1000.0, 6.0, 0.707, 0.5, rate);
    // A tilt splits its gain around the centre: 6 dB means -3 dB at the bottom and +3 dB at the
    // top, not 6 dB on one side.
    EXPECT_NEAR (sectionDb (tilt, 1.0, rate), -3.0, 0.01);
    EXPECT_NEAR (sectionDb (tilt, 24000.0, rate), 3.0, 0.01);
    // For a tilt, the fifth argument has no further effect above 1.0, so 1.7 and 1.0 give the same
    // coefficients.
    EXPECT_TRUE (sameSection (designBand (BandType::Tilt, 1000.0, 6.0, 0.707, 1.7, rate),
                              designBand (BandType::Tilt, 1000.0, 6.0, 0.707, 1.0, rate)));
}

TEST (BandDesign, KeepsTwentyFourSectionsAndCountsTheRest)
{
    Section s;
    s.name = "eq";
    s.placement = "post";
    Section::Position position;
    position.value = "on";
    // Bells at 100, 200 and so on up to 1800 Hz, all belonging to the one position "on".
    for (int i = 0; i < 18; ++i)
        position.bands.push_back ({ BandType::Bell, 100.0 + 100.0 * i, 1.0, 3.0, 0.5 });
    s.positions = { position };
    Section second = s;
    second.name = "eq2";
    // The copy keeps the first 12 of the 18 bands. Together the sections ask for 18 + 12 = 30, so
    // 24 fit and 6 are counted as dropped. The limit therefore holds across the sections of a
    // bank, not for each section separately.
    second.positions[0].bands.resize (12);

    std::map<std::string, std::string> values { { "eq", "on" }, { "eq2", "on" } };
    const auto bank = designBankBands ({ s, second }, values, 1, 48000.0);
    EXPECT_EQ (bank.set.count, 24);
    EXPECT_EQ (bank.designed.size(), 24u);
    EXPECT_EQ (bank.dropped, 6);

    // The other bank gets nothing from post sections.
    EXPECT_EQ (designBankBands ({ s, second }, values, 0, 48000.0).set.count, 0);
}

TEST (BandDesign, SectionsWithoutABankOrValueDesignNothing)
{
    Section s = rangeSection ("mid", 6, "3");
    s.placement = "mid";
    // A placement that belongs to no bank gives -1, and the section then adds nothing to either
    // bank even though its value is valid.
    EXPECT_EQ (bankOf (s), -1);
    std::map<std::string, std::string> values { { "mid", "6" } };
    EXPECT_EQ (designBankBands ({ s }, values, 0, 48000.0).set.count, 0);
    EXPECT_EQ (designBankBands ({ s }, values, 1, 48000.0).set.count, 0);

    // A band-set section whose value names no position designs nothing; the lookup adds
    // the missing value entry.
    Section set;
    set.name = "voice";
    set.placement = "pre";
    set.positions.push_back ({ "bright", "", 0.0, 0.0, {}, { { BandType::HighShelf, 3000.0, 0.7, 4.0, 0.5 } } });
    // The map starts empty and is changed by the call: afterwards it holds an entry for "voice",
    // so callers cannot count on their values staying as passed.
    std::map<std::string, std::string> none;
    EXPECT_EQ (designBankBands ({ set }, none, 0, 48000.0).set.count, 0);
    EXPECT_EQ (none.count ("voice"), 1u);
}

TEST (BandDesign, LinkedFrequencyFollowsTheFrequencySection)
{
    auto range = rangeSection ("mids", 6, "3");
    // hzBy names another section by its name. That section then supplies frequency and Q, while
    // the gain still comes from this section's own value.
    range.bands[0].hzBy = "mid freq";
    const auto points = pointsSection ("mid freq");
    const std::vector<Section> sections { range, points };

    std::map<std::string, std::string> values { { "mids", "6" }, { "mid freq", "5" } };
    auto bank = designBankBands (sections, values, 1, 48000.0);
    ASSERT_EQ (bank.set.count, 1);
    // Value 5 of 10 lies halfway between the positions. Frequency is interpolated by ratio,
    // sqrt(200 * 800) = 400 Hz, and Q linearly, (1 + 3) / 2 = 2. The gain of 9 dB is the high end
    // of "mids".
    EXPECT_TRUE (sameSection (bank.designed[0], designBand (BandType::Bell, 400.0, 9.0, 2.0, 0.5, 48000.0)));

    // Missing value: the frequency section's default, then its reference.
    auto withDefault = sections;
    withDefault[1].defaultValue = "10";
    std::map<std::string, std::string> noLink { { "mids", "6" } };
    bank = designBankBands (withDefault, noLink, 1, 48000.0);
    EXPECT_TRUE (sameSection (bank.designed.at (0), designBand (BandType::Bell, 800.0, 9.0, 3.0, 0.5, 48000.0)));
    // Unlike the lookup of a section's own value, following a link adds no entry. The next design
    // reuses this map and needs the value to be still missing.
    EXPECT_EQ (noLink.count ("mid freq"), 0u);

    auto withReference = sections;
    withReference[1].reference = "0";
    bank = designBankBands (withReference, noLink, 1, 48000.0);
    EXPECT_TRUE (sameSection (bank.designed.at (0), designBand (BandType::Bell, 200.0, 9.0, 1.0, 0.5, 48000.0)));

    // A link that cannot be placed falls back to the band's own sweep.
    std::map<std::string, std::string> badLink { { "mids", "6" }, { "mid freq", "x" } };
    bank = designBankBands (sections, badLink, 1, 48000.0);
    // 2000 Hz and Q 1 are the band's own high end for value 6, so an unreadable link value costs
    // the link but not the band.
    EXPECT_TRUE (sameSection (bank.designed.at (0), designBand (BandType::Bell, 2000.0, 9.0, 1.0, 0.5, 48000.0)));
}

TEST (SectionPlaces, BandOfAndNormOfLabel)
{
    const auto s = pointsSection ("f");
    struct Case
    {
        std::string label;
        bool ok;
        double hz;
        double q;
    };
    // Label 12 lies beyond the sweep and is held at the top position, whereas a negative number or
    // a word is refused.
    for (const auto& c : { Case { "5", true, 400.0, 2.0 }, Case { "10", true, 800.0, 3.0 },
                           Case { "0", true, 200.0, 1.0 }, Case { "12", true, 800.0, 3.0 },
                           Case { "x", false, -1.0, -1.0 }, Case { "-3", false, -1.0, -1.0 } })
    {
        // The outputs start at -1 so that a refused label can be seen to leave them untouched.
        double hz = -1.0, q = -1.0;
        EXPECT_EQ (s.bandOf (c.label, hz, q), c.ok) << c.label;
        EXPECT_NEAR (hz, c.hz, 1e-9) << c.label;
        EXPECT_NEAR (q, c.q, 1e-9) << c.label;
    }

    double norm = -1.0;
    // Blanks around the digits are ignored, and 7 of 10 gives 0.7. Six digits are still read and
    // held at 1.0; seven are refused. A section with no sweep has nothing to divide by and refuses
    // even a good number.
    EXPECT_TRUE (s.normOfLabel (" 7 ", norm));
    EXPECT_DOUBLE_EQ (norm, 0.7);
    EXPECT_TRUE (s.normOfLabel ("999999", norm));
    EXPECT_DOUBLE_EQ (norm, 1.0);
    EXPECT_FALSE (s.normOfLabel ("1234567", norm));
    Section unswept = s;
    unswept.sweep = 0;
    EXPECT_FALSE (unswept.normOfLabel ("5", norm));
}
