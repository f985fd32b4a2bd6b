#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The text rules behind the version badge and the about panel: how a version is shown, how
// a `git describe` text splits into tag, state and commit, the product's own table row,
// the build time, the web links of a row and the plain-text build stamp. Pure functions
// (the build time also reads the machine's time zone); any thread.
namespace vardo::appkit::versiontext
{
// The display form of one table row's version.
struct VersionInfo
{
    juce::String tag;
    juce::String state;
    juce::String commit;
    juce::String stamp;
};

// "0.13.0" -> "v0.13.0", "V2.0" -> "v2.0", "nightly" stays; blank gives empty.
juce::String withV (juce::String text);

// Splits "v1.4.0-3-g1a2b3c4-dirty (local)" into tag, state and commit (stamp empty).
VersionInfo parseVersionText (juce::String text);

// The product's own row: the running version, the build's commit, dirty flag and stamp.
// `runningIsRelease` is false when a suffix was cut from the version to form the tag.
struct ProductRow
{
    VersionInfo info;
    bool runningIsRelease = true;
};
ProductRow productRow (const juce::String& currentVersion, const juce::String& commit, bool dirty, juce::int64 buildStamp);

// A credited library's row: a non-empty commit or state replaces the parsed one.
VersionInfo creditRow (const juce::String& version, const juce::String& commit, const juce::String& state);

// "UTC", "UTC+2", "UTC-3:30" for an offset of local time minus UTC in minutes.
juce::String zoneText (int offsetMinutes);

// The build time YYYYMMDDhhmmss (UTC) as local "2025-03-01 14:00 (UTC+5:30)"; anything that
// is not a valid 14-digit date and time is shown as the plain number.
juce::String buildStampText (juce::int64 stamp);

// The repository's release page: the latest release without a tag prefix, the list with
// one. Empty when there is no repository.
juce::String releasePageUrl (const juce::String& webRoot, const juce::String& repository, const juce::String& tagPrefix);

// Row links; empty when the row has no repository or no tag / commit. A commit "g1a2b3c"
// links to "1a2b3c".
juce::String tagLink (const juce::String& webRoot, const juce::String& repository, const juce::String& tag);
juce::String commitLink (const juce::String& webRoot, const juce::String& repository, const juce::String& commit);

// The product address as shown: up to the first "?", without a final "/".
juce::String siteLinkText (const juce::String& productUrl);

// Keeps only a-z and 0-9 of the lower-cased text.
juce::String queryWord (const juce::String& text);

// The support address with "from", "platform" and "format" added after any query it has.
juce::URL supportAddress (const juce::String& supportUrl, const juce::String& product, const juce::String& platformWord,
                          const juce::String& wrapperWord);

// One table row as the build stamp lists it.
struct StampRow
{
    juce::String name;
    VersionInfo info;
};

// The build stamp the panel copies: the rows in padded columns, then the licence, the
// info line and (when shown) the site link text, joined by "\n".
juce::String copyText (const std::vector<StampRow>& rows, const juce::String& licence, const juce::String& infoLine,
                       const juce::String& siteText);
} // namespace vardo::appkit::versiontext
