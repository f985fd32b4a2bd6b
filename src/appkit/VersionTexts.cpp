/*
 * Turns raw version, commit and time values into the strings that a version table shows, links to
 * and copies. Rows start in parseVersionText; productRow and creditRow then overwrite parts of its
 * result with values supplied separately, and copyText lays finished rows out as aligned text. The
 * link builders return an empty string when a part they need is empty, so a caller can test the
 * result instead of the inputs. No function keeps state between calls.
 */
#include "appkit/VersionTexts.h"

#include "appkit/UpdateChecker.h"

#include <ctime>

namespace vardo::appkit::versiontext
{
juce::String withV (juce::String text)
{
    // Trimming first makes blank text count as empty and lets " 1.2" be recognised by its digit.
    text = text.trim();
    if (text.isEmpty())
        return {};
    if (text[0] == 'v' || text[0] == 'V')
        return "v" + text.substring (1);
    if (juce::CharacterFunctions::isDigit (text[0]))
        return "v" + text;
    return text;
}

VersionInfo parseVersionText (juce::String text)
{
    // For "v1.4.0-3-g1a2b3c4-dirty (local)" the first word ends before the space, the tag is
    // "v1.4.0", the state becomes "local" and then "local+dirty", and the commit is "g1a2b3c4".
    // Without a "-" the whole first word is the tag.
    text = text.trim();
    const auto firstWord = text.upToFirstOccurrenceOf (" ", false, false);

    VersionInfo info;
    info.tag = firstWord.upToFirstOccurrenceOf ("-", false, false);
    if (text.containsIgnoreCase ("(local)"))
        info.state = "local";
    if (firstWord.endsWithIgnoreCase ("-dirty"))
        info.state = info.state.isNotEmpty() ? juce::String ("local+dirty") : juce::String ("dirty");

    // The last "-g" counts, and n must be above 0 so that some text stands before it. The cut
    // starts at n + 1, which keeps the "g" and drops the "-"; the second cut removes a following
    // "-dirty".
    const auto n = firstWord.lastIndexOf ("-g");
    if (n > 0)
        info.commit = firstWord.substring (n + 1).upToFirstOccurrenceOf ("-", false, false);
    return info;
}

ProductRow productRow (const juce::String& currentVersion, const juce::String& commit, bool dirty, juce::int64 buildStamp)
{
    ProductRow row;
    row.info = parseVersionText (currentVersion);

    // "1.4.0-3-g1a2b3c4" gives v "v1.4.0-3-g1a2b3c4" and base "v1.4.0". If base is well formed it
    // becomes the tag, and runningIsRelease is false because it differs from v. If not, the whole
    // of v stays as the tag and the flag is true.
    const auto v = withV (currentVersion);
    const auto base = v.upToFirstOccurrenceOf ("-", false, false).upToFirstOccurrenceOf ("+", false, false);
    row.info.tag = UpdateChecker::isWellFormed (base) ? base : v;
    row.runningIsRelease = row.info.tag == v;

    // The flag replaces whatever state was parsed, "local" included, but a false flag leaves a
    // parsed state alone.
    if (dirty)
        row.info.state = "dirty";
    // The commit is expected without its "g"; commitLink takes one leading "g" off again.
    if (commit.isNotEmpty())
        row.info.commit = "g" + commit;
    row.info.stamp = buildStampText (buildStamp);
    return row;
}

VersionInfo creditRow (const juce::String& version, const juce::String& commit, const juce::String& state)
{
    auto info = parseVersionText (version);
    // Unlike in productRow, the commit is taken as given, without adding a "g"; commitLink accepts
    // both forms.
    if (commit.isNotEmpty())
        info.commit = commit;
    if (state.isNotEmpty())
        info.state = state;
    return info;
}

juce::String zoneText (int offsetMinutes)
{
    juce::String text ("UTC");
    if (offsetMinutes == 0)
        return text;
    // The sign is written separately because integer division would lose it for offsets under an
    // hour: -30 gives "UTC-0:30", and -210 gives "UTC-3:30".
    const int magnitude = std::abs (offsetMinutes);
    text << (offsetMinutes > 0 ? "+" : "-") << (magnitude / 60);
    if (magnitude % 60 != 0)
        text << ":" << juce::String (magnitude % 60).paddedLeft ('0', 2);
    return text;
}

namespace
{
bool isLeapYear (int year)
{
    // 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth (int year, int month)
{
    // The month must be 1 to 12, since it indexes the table; buildStampText tests that range
    // before it calls.
    static constexpr int lengths[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear (year) ? 29 : lengths[month - 1];
}

juce::String twoDigits (int value)
{
    return juce::String (value).paddedLeft ('0', 2);
}
} // namespace

juce::String buildStampText (juce::int64 stamp)
{
    constexpr juce::int64 lowest = 10000000000000LL; // 10^13
    constexpr juce::int64 highest = 100000000000000LL; // 10^14
    if (stamp < lowest || stamp >= highest)
        return juce::String (stamp);

    // Each division drops the digits to the right of a field and % 100 drops those to its left:
    // 20250301083000 / 100000000 is 202503, and % 100 leaves month 3.
    const auto year = static_cast<int> (stamp / 10000000000LL);
    const auto month = static_cast<int> (stamp / 100000000LL % 100);
    const auto day = static_cast<int> (stamp / 1000000LL % 100);
    const auto hour = static_cast<int> (stamp / 10000LL % 100);
    const auto minute = static_cast<int> (stamp / 100LL % 100);
    const auto second = static_cast<int> (stamp % 100);
    // The stamp is positive here, so the time fields need only upper limits. The month test must
    // stand before daysInMonth.
    const bool valid = month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth (year, month) && hour < 24 && minute < 60
                    && second < 60;
    if (! valid)
        return juce::String (stamp);

    std::tm utc {};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // timegm reads the fields as UTC, where mktime would take them as local time and shift the
    // result.
    const std::time_t instant = timegm (&utc);

    // localtime_r need not load the zone settings itself, so they are loaded first.
    tzset();
    std::tm local {};
    if (localtime_r (&instant, &local) == nullptr)
    {
        local = {};
        local.tm_year = 0; // shown as 1900
    }
    // The offset belongs to the converted instant, so a summer build shows summer time even when
    // read in winter. tm_gmtoff is in seconds: 19800 / 60 = 330, shown as "UTC+5:30".
    const auto offsetMinutes = static_cast<int> (local.tm_gmtoff / 60);

    juce::String text;
    text << (local.tm_year + 1900) << "-" << twoDigits (local.tm_mon + 1) << "-" << twoDigits (local.tm_mday) << " "
         << twoDigits (local.tm_hour) << ":" << twoDigits (local.tm_min) << " (" << zoneText (offsetMinutes) << ")";
    return text;
}

juce::String releasePageUrl (const juce::String& webRoot, const juce::String& repository, const juce::String& tagPrefix)
{
    if (repository.isEmpty() || webRoot.isEmpty())
        return {};
    // The parts are joined as they are, so webRoot or repository must bring the slash between
    // them; the two link functions below rely on this too.
    return webRoot + repository + (tagPrefix.isEmpty() ? "/releases/latest" : "/releases");
}

juce::String tagLink (const juce::String& webRoot, const juce::String& repository, const juce::String& tag)
{
    if (repository.isEmpty() || tag.isEmpty() || webRoot.isEmpty())
        return {};
    return webRoot + repository + "/releases/tag/" + tag;
}

juce::String commitLink (const juce::String& webRoot, const juce::String& repository, const juce::String& commit)
{
    if (repository.isEmpty() || commit.isEmpty() || webRoot.isEmpty())
        return {};
    return webRoot + repository + "/commit/" + (commit.startsWithChar ('g') ? commit.substring (1) : commit);
}

juce::String siteLinkText (const juce::String& productUrl)
{
    // The query goes first, so that in "host/tool/?x=1" the slash before it becomes the last
    // character and is dropped. Only one slash is removed.
    auto text = productUrl.upToFirstOccurrenceOf ("?", false, false);
    if (text.endsWithChar ('/'))
        text = text.length() < 2 ? juce::String() : text.dropLastCharacters (1);
    return text;
}

juce::String queryWord (const juce::String& text)
{
    // Lower-casing must come first, or capitals would be dropped: "My Tool 2" gives "mytool2".
    return text.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
}

juce::URL supportAddress (const juce::String& supportUrl, const juce::String& product, const juce::String& platformWord,
                          const juce::String& wrapperWord)
{
    juce::URL url (supportUrl);
    if (const auto from = queryWord (product); from.isNotEmpty())
        url = url.withParameter ("from", from);
    // The platform is added even when its word is empty; the other two parameters are left out
    // then.
    url = url.withParameter ("platform", queryWord (platformWord));
    if (const auto format = queryWord (wrapperWord); format.isNotEmpty())
        url = url.withParameter ("format", format);
    return url;
}

juce::String copyText (const std::vector<StampRow>& rows, const juce::String& licence, const juce::String& infoLine,
                       const juce::String& siteText)
{
    // Widths include a gap of two spaces. The state and commit columns keep width 0 when no row
    // fills them, so they leave no gap; if one row has "dirty", every row gets 7 characters there.
    int nameW = 0, tagW = 0, stateW = 0, commitW = 0;
    for (const auto& row : rows)
    {
        nameW = std::max (nameW, row.name.length() + 2);
        tagW = std::max (tagW, row.info.tag.length() + 2);
        if (row.info.state.isNotEmpty())
            stateW = std::max (stateW, row.info.state.length() + 2);
        if (row.info.commit.isNotEmpty())
            commitW = std::max (commitW, row.info.commit.length() + 2);
    }

    juce::StringArray lines;
    for (const auto& row : rows)
    {
        const auto line = row.name.paddedRight (' ', nameW) + row.info.tag.paddedRight (' ', tagW)
                        + row.info.state.paddedRight (' ', stateW) + row.info.commit.paddedRight (' ', commitW) + row.info.stamp;
        // A row without a stamp would otherwise end in padding.
        lines.add (line.trimEnd());
    }
    lines.add (licence);
    lines.add (infoLine);
    if (siteText.isNotEmpty())
        lines.add (siteText);
    return lines.joinIntoString ("\n");
}
} // namespace vardo::appkit::versiontext
