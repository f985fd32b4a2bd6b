/*
 * Pins the exact texts and links that the version helpers give for known inputs, mostly as tables
 * walked by a loop that prints the input when a row fails. A version text is first split into tag,
 * state and commit, then overlaid with values the build supplies, and finally padded into columns
 * for copying. The date test depends on the process time zone, so a scope object changes it for
 * one table row at a time. Unusable input has a pinned result as well: an empty string, or the
 * text as it came.
 */
#include "appkit/VersionTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace vt = vardo::appkit::versiontext;

TEST (VersionTexts, WithVShowsOneLowerCaseV)
{
    // Outer spaces go first, then a leading V becomes lower case, so "  v1 " gives "v1". A v is
    // added only to a text that starts with a digit; "nightly" stays bare.
    const std::pair<const char*, const char*> cases[] = {
        { "0.13.0", "v0.13.0" }, { "V1.2.3", "v1.2.3" }, { "V2.0", "v2.0" }, { "  v1 ", "v1" }, { "1", "v1" },
        { "nightly", "nightly" }, { "beta", "beta" },     { "", "" },         { "   ", "" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (vt::withV (in), out) << "'" << in << "'";
}

TEST (VersionTexts, ParseVersionTextSplitsTagStateAndCommit)
{
    struct Case
    {
        const char* text;
        const char* tag;
        const char* state;
        const char* commit;
    };
    // The commit keeps its leading g, and the count before it is dropped: "v1.4.0-3-g1a2b3c4"
    // yields "v1.4.0" and "g1a2b3c4". State words match in either case and come out lower-cased as
    // "local+dirty", although the text has dirty first. The tag gains no v here; that is left to
    // withV.
    const Case cases[] = {
        { "v1.4.0", "v1.4.0", "", "" },
        { "v1.4.0-3-g1a2b3c4", "v1.4.0", "", "g1a2b3c4" },
        { "v1.4.0-3-g1a2b3c4-dirty (local)", "v1.4.0", "local+dirty", "g1a2b3c4" },
        { "1.4.0-3-g1a2b3c4-DIRTY (Local)", "1.4.0", "local+dirty", "g1a2b3c4" },
        { "v1.4.0-dirty", "v1.4.0", "dirty", "" },
        { "v1.4.0 (local)", "v1.4.0", "local", "" },
        { "-gabc", "", "", "" },                       // "-g" at the very start is no commit
        { "v1.4.0 build-dirty", "v1.4.0", "", "" },    // only the first word counts
        { "  v2.0.0-1-gfeed-dirty  ", "v2.0.0", "dirty", "gfeed" },
    };
    for (const auto& c : cases)
    {
        const auto info = vt::parseVersionText (c.text);
        EXPECT_EQ (info.tag, c.tag) << c.text;
        EXPECT_EQ (info.state, c.state) << c.text;
        EXPECT_EQ (info.commit, c.commit) << c.text;
        // The stamp stays empty because a version text carries no build time; productRow fills it
        // from its own argument.
        EXPECT_TRUE (info.stamp.isEmpty());
    }
}

TEST (VersionTexts, ProductRowCutsSuffixesAndTakesTheBuildsCommitAndState)
{
    struct Case
    {
        const char* version;
        const char* commit;
        bool dirty;
        const char* tag;
        bool release;
        const char* state;
        const char* shownCommit;
    };
    // A commit handed in replaces the one in the text and gains the g: "gabc" gives way to
    // "g1a2b3c4". In that row "(local)" vanishes too, leaving just "dirty". Cutting any suffix,
    // even "+meta", makes the row no release, while "nightly" has nothing to cut and counts as
    // one.
    const Case cases[] = {
        { "0.13.0", "", false, "v0.13.0", true, "", "" },
        { "0.13.0-2-gabc", "", false, "v0.13.0", false, "", "gabc" },
        { "0.13.0+meta", "", false, "v0.13.0", false, "", "" },
        { "nightly", "", false, "nightly", true, "", "" },
        { "0.13.0-2-gabc-dirty (local)", "1a2b3c4", true, "v0.13.0", false, "dirty", "g1a2b3c4" },
        { "1.2", "", false, "v1.2", true, "", "" },
    };
    for (const auto& c : cases)
    {
        const auto row = vt::productRow (c.version, c.commit, c.dirty, 0);
        EXPECT_EQ (row.info.tag, c.tag) << c.version;
        EXPECT_EQ (row.runningIsRelease, c.release) << c.version;
        EXPECT_EQ (row.info.state, c.state) << c.version;
        EXPECT_EQ (row.info.commit, c.shownCommit) << c.version;
        EXPECT_EQ (row.info.stamp, "0") << c.version;
    }

    // The separate commit wins over the "gdead" inside the version; with an empty one, the
    // version's own commit is used.
    const auto credit = vt::creditRow ("v0.5.4-2-gdead", "g1f42f88", "pin");
    EXPECT_EQ (credit.tag, "v0.5.4");
    EXPECT_EQ (credit.commit, "g1f42f88");
    EXPECT_EQ (credit.state, "pin");
    EXPECT_EQ (vt::creditRow ("v0.5.4-2-gdead", "", "").commit, "gdead");
}

namespace
{
// Sets the process time zone for one test and puts the old one back.
class ZoneScope
{
public:
    // TZ belongs to the whole process, so no other thread should read local time while this object
    // lives.
    explicit ZoneScope (const char* zone)
    {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv ("TZ"))
            previous = old, hadPrevious = true;
        setenv ("TZ", zone, 1);
        // The C library takes up a changed TZ for certain only after tzset, hence the call here
        // and again after restoring.
        tzset();
    }
    ~ZoneScope()
    {
        // An unset TZ and an empty one can mean different zones, so the flag decides between
        // restoring and removing.
        if (hadPrevious)
            setenv ("TZ", previous.c_str(), 1);
        else
            unsetenv ("TZ");
        tzset();
    }

private:
    std::string previous;
    bool hadPrevious = false;
};
} // namespace

TEST (VersionTexts, BuildStampIsShownInLocalTimeWithItsZone)
{
    struct Case
    {
        const char* zone; // POSIX TZ: the sign is west-positive
        long long stamp;
        const char* text;
    };
    // The stamp's digits are a UTC time, YYYYMMDDhhmmss: 08:30 in IST-5:30 becomes 14:00, and
    // 20:00 on 31 December lands in the next year. Seconds are cut, not rounded. Digits that form
    // no real date or time, such as 29 February 2025 or 1900, hour 24 or minute 60, come back
    // unchanged.
    const Case cases[] = {
        { "IST-5:30", 20250301083000, "2025-03-01 14:00 (UTC+5:30)" },
        { "UTC0", 20250301083000, "2025-03-01 08:30 (UTC)" },
        { "NST3:30", 20250301083000, "2025-03-01 05:00 (UTC-3:30)" },
        { "EET-2", 20250301083059, "2025-03-01 10:30 (UTC+2)" },
        { "UTC0", 20240229120000, "2024-02-29 12:00 (UTC)" },
        { "UTC0", 20250229120000, "20250229120000" },
        { "UTC0", 20000229000000, "2000-02-29 00:00 (UTC)" },
        { "UTC0", 19000229000000, "19000229000000" },
        { "UTC0", 20251301000000, "20251301000000" },
        { "UTC0", 20250101240000, "20250101240000" },
        { "UTC0", 20250101006000, "20250101006000" },
        { "UTC0", 2025030108300, "2025030108300" },
        { "UTC0", -20250301083000, "-20250301083000" },
        { "UTC0", 0, "0" },
        { "IST-5:30", 20251231200000, "2026-01-01 01:30 (UTC+5:30)" },
    };
    for (const auto& c : cases)
    {
        ZoneScope zone (c.zone);
        EXPECT_EQ (vt::buildStampText (c.stamp), c.text) << c.zone << " " << c.stamp;
    }
}

TEST (VersionTexts, LinksAreFormedFromTheRepository)
{
    const juce::String web ("https://github.com/");
    EXPECT_EQ (vt::releasePageUrl (web, "maker/rig", ""), "https://github.com/maker/rig/releases/latest");
    // A non-empty last argument leads to the full release list, since GitHub's "latest" page picks
    // one release for the entire repository.
    EXPECT_EQ (vt::releasePageUrl (web, "maker/rig", "bass-"), "https://github.com/maker/rig/releases");
    EXPECT_EQ (vt::releasePageUrl (web, "", ""), "");

    EXPECT_EQ (vt::tagLink (web, "maker/rig", "v0.13.0"), "https://github.com/maker/rig/releases/tag/v0.13.0");
    EXPECT_EQ (vt::tagLink (web, "", "v0.13.0"), "");
    EXPECT_EQ (vt::tagLink (web, "maker/rig", ""), "");
    // The g is git describe's marker and not part of the hash, so it must not reach the link.
    EXPECT_EQ (vt::commitLink (web, "maker/rig", "g1a2b3c4"), "https://github.com/maker/rig/commit/1a2b3c4");
    EXPECT_EQ (vt::commitLink (web, "maker/rig", "1a2b3c4"), "https://github.com/maker/rig/commit/1a2b3c4");
    EXPECT_EQ (vt::commitLink (web, "maker/rig", ""), "");

    const std::pair<const char*, const char*> sites[] = {
        { "https://quarrybell.example/tonewell/?utm_source=x", "https://quarrybell.example/tonewell" },
        { "https://quarrybell.example", "https://quarrybell.example" },
        { "/", "" },
        { "", "" },
    };
    for (const auto& [url, text] : sites)
        EXPECT_EQ (vt::siteLinkText (url), text) << url;

    // The name is lower-cased and loses spaces and punctuation. Empty values add no parameter, and
    // a query already in the address is continued with "&".
    EXPECT_EQ (vt::supportAddress ("https://quarrybell.example/support", "Tone Well 2!", "Linux", "Standalone").toString (true),
               "https://quarrybell.example/support?from=tonewell2&platform=linux&format=standalone");
    EXPECT_EQ (vt::supportAddress ("https://quarrybell.example/support?ref=a", "", "Linux", "").toString (true),
               "https://quarrybell.example/support?ref=a&platform=linux");
}

TEST (VersionTexts, CopyTextPadsColumnsToTheLongestEntry)
{
    std::vector<vt::StampRow> rows;
    rows.push_back ({ "Tonewell", { "v0.13.0", "dirty", "g1a2b3c", "2025-03-01 08:30 (UTC)" } });
    rows.push_back ({ "JUCE", { "v7.0.5", "", "", "" } });
    const auto text = vt::copyText (rows, "GPL-3.0-or-later", juce::String::fromUTF8 ("Standalone · Linux x86_64"),
                                   "https://quarrybell.example");
    // "JUCE" is padded to the 8 characters of "Tonewell" plus a gap of two. Its empty trailing
    // columns leave no spaces at the line's end.
    EXPECT_EQ (text, juce::String::fromUTF8 ("Tonewell  v0.13.0  dirty  g1a2b3c  2025-03-01 08:30 (UTC)\n"
                                             "JUCE      v7.0.5\n"
                                             "GPL-3.0-or-later\n"
                                             "Standalone · Linux x86_64\n"
                                             "https://quarrybell.example"));

    // No row has a state: no room is kept for it.
    rows[0].info.state = {};
    const auto plain = vt::copyText (rows, "MIT", "info", "");
    EXPECT_EQ (plain, "Tonewell  v0.13.0  g1a2b3c  2025-03-01 08:30 (UTC)\nJUCE      v7.0.5\nMIT\ninfo");

    // Widths count characters, not bytes.
    std::vector<vt::StampRow> wide { { juce::String::fromUTF8 ("Größe"), { "v1.0.0", "", "", "" } }, { "ab", { "v2.0.0", "", "", "" } } };
    // "Größe" is 5 characters but 7 bytes in UTF-8, so "ab" needs three spaces of padding plus the
    // gap of two.
    EXPECT_EQ (vt::copyText (wide, "", "", "").upToFirstOccurrenceOf ("\n", false, false), juce::String::fromUTF8 ("Größe  v1.0.0"));
    EXPECT_TRUE (vt::copyText (wide, "", "", "").contains ("\nab     v2.0.0\n"));
}
