/*
 * Checks how folders are chosen from the environment, which variable values are accepted as text,
 * how an unusable home is replaced, how a binary's path leads back to its install prefix, and that
 * the clock never runs backward. The process environment is the state these tests share, so the
 * ones that change it do so through ScopedEnv, which puts the old values back when its block ends.
 * Where a refusal must be reported, stderr is captured around the calls and its text or its number
 * of lines compared.
 */
#include "appkit/AppSupport.h"
#include "appkit/EnvironmentText.h"
#include "appkit/InstallPrefix.h"
#include "appkit/MonotonicClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// Sets or unsets one variable for the life of the object. A null value unsets it, while "" leaves
// it set but empty, and the tests need both cases. Several in one block are undone in reverse
// order, so even nested changes to the same variable unwind to the first value.
struct ScopedEnv
{
    ScopedEnv (const char* n, const char* value) : name (n)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer hold it after a change to the environment.
        if (const char* old = std::getenv (name))
            previous = old, had = true;
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }
    ~ScopedEnv()
    {
        if (had)
            setenv (name, previous.c_str(), 1);
        else
            unsetenv (name);
    }
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name;
    std::string previous;
    // Tells a variable that was unset from one that was set to "", since previous is empty in both
    // cases.
    bool had = false;
};
} // namespace

TEST (AppSupport, OverrideThenXdgThenHome)
{
    {
        // Both variables are set, so the result shows that the override wins and not merely that
        // it is read.
        ScopedEnv a ("TONEWELL_APP_SUPPORT", "/tmp/tw-test"), b ("XDG_DATA_HOME", "/tmp/xdg");
        EXPECT_EQ (vardo::appkit::appSupportDir(), "/tmp/tw-test");
        EXPECT_EQ (vardo::appkit::productDir ("Tonewell"), "/tmp/tw-test/Quarrybell/Tonewell");
    }
    {
        ScopedEnv a ("TONEWELL_APP_SUPPORT", nullptr), b ("XDG_DATA_HOME", "/tmp/xdg");
        EXPECT_EQ (vardo::appkit::makerDir(), "/tmp/xdg/Quarrybell");
    }
    {
        // The empty override counts as no choice, and with XDG_DATA_HOME unset the path is built
        // from HOME.
        ScopedEnv a ("TONEWELL_APP_SUPPORT", ""), b ("XDG_DATA_HOME", nullptr), c ("HOME", "/home/player");
        EXPECT_EQ (vardo::appkit::appSupportDir(), "/home/player/.local/share");
    }
    {
        // The override is the only candidate: no data folder is added behind it as a fallback.
        ScopedEnv a ("TONEWELL_FACTORY_DIR", "/opt/factory");
        EXPECT_EQ (vardo::appkit::factoryDir(), "/opt/factory");
        EXPECT_EQ (vardo::appkit::factoryDirCandidates(), std::vector<std::filesystem::path> { "/opt/factory" });
    }
}

TEST (AppSupport, AFolderThatIsNotAbsoluteIsPassedOverInOneLine)
{
    // Relative folders would put the files wherever the program was started; each is said
    // once, in one line, and the next choice is taken.
    struct Case
    {
        const char *appSupport, *dataHome, *home;
        std::filesystem::path expected;
        const char* said;
    };
    const auto temporary = std::filesystem::temp_directory_path();
    // A null entry means the variable is unset. When HOME, the last choice, is refused too, the
    // temporary folder is what remains. The line break in the last case must come out as "?", or
    // the message would take two lines.
    const Case cases[] = {
        { "relative/support", "/tmp/xdg", "/home/player", "/tmp/xdg", "TONEWELL_APP_SUPPORT is \"relative/support\", not an absolute folder" },
        { "~/support", nullptr, "/home/player", "/home/player/.local/share", "TONEWELL_APP_SUPPORT is \"~/support\"" },
        { nullptr, "data", "/home/player", "/home/player/.local/share", "XDG_DATA_HOME is \"data\"" },
        { nullptr, nullptr, "~", temporary, "HOME is \"~\", not an absolute folder" },
        { nullptr, nullptr, "home\nplayer", temporary, "HOME is \"home?player\"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.said);
        // All three variables are fixed in every case, so the environment of the machine running
        // the test can't change the outcome.
        ScopedEnv a ("TONEWELL_APP_SUPPORT", c.appSupport), b ("XDG_DATA_HOME", c.dataHome), h ("HOME", c.home);
        testing::internal::CaptureStderr();
        EXPECT_EQ (vardo::appkit::appSupportDir(), c.expected);
        // The second call must give the same folder without a second message, which the count of
        // line breaks below checks. The first two cases refuse the same variable with different
        // values and each expects its own line.
        EXPECT_EQ (vardo::appkit::appSupportDir(), c.expected);
        const auto said = testing::internal::GetCapturedStderr();
        EXPECT_NE (said.find (c.said), std::string::npos) << said;
        EXPECT_EQ (std::count (said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST (EnvironmentText, AValueThatIsNotTextReadsAsUnset)
{
    struct Case
    {
        std::string value;
        std::string expected;
    };
    // The last two cases sit on either side of the length limit: a value of exactly
    // longestEnvironmentValue is read, one character more is refused.
    const Case cases[] = {
        { "7_-12.5", "7_-12.5" },
        { "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9" },
        { "", "" },
        { "\xa0", "" },                         // a stray continuation byte
        { "9,\xff", "" },
        { "\xc0\x80", "" },                     // an overlong 0
        { "\xed\xa0\x80", "" },                 // a surrogate
        { "\xf4\x90\x80\x80", "" },             // beyond U+10FFFF
        { "\xe2\x82", "" },                     // cut short
        { std::string (vardo::appkit::longestEnvironmentValue, 'x'), std::string (vardo::appkit::longestEnvironmentValue, 'x') },
        { std::string (vardo::appkit::longestEnvironmentValue + 1, 'x'), "" },
    };
    // Capture spans the whole loop, since six values fail as text and one by length, yet only two
    // lines may appear, in the order the two kinds are first met.
    testing::internal::CaptureStderr();
    for (const auto& c : cases)
    {
        ScopedEnv variable ("TONEWELL_TEST_VALUE", c.value.c_str());
        // Prints the size and not the value, which may be invalid text or very long.
        EXPECT_EQ (vardo::appkit::environmentText ("TONEWELL_TEST_VALUE"), c.expected) << c.value.size();
    }
    ScopedEnv unset ("TONEWELL_TEST_VALUE", nullptr);
    EXPECT_EQ (vardo::appkit::environmentText ("TONEWELL_TEST_VALUE"), "");
    // Each kind of refusal is said once, however often the variable is read.
    EXPECT_EQ (testing::internal::GetCapturedStderr(),
               "Tonewell: TONEWELL_TEST_VALUE is ignored: its value is not UTF-8 text.\n"
               "Tonewell: TONEWELL_TEST_VALUE is ignored: its value is longer than any path.\n");
}

TEST (SettledHome, AHomeThatIsNotAnAbsoluteFolderGivesTheAccountsHome)
{
    // JUCE expands "~" through HOME itself, so "~" and "~/" recursed without end.
    struct Case
    {
        const char* home;
        std::string account;
        std::string expected;
    };
    const auto temporary = std::filesystem::temp_directory_path().string();
    // An empty expected result means HOME needs no replacement, which holds for an absolute folder
    // and for an unset HOME. A HOME that is set but empty, relative or not text gives the
    // account's home, and if that is no absolute folder either, the temporary folder.
    const Case cases[] = {
        { "/home/player", "/home/other", "" },
        { nullptr, "/home/player", "" },
        { "~", "/home/player", "/home/player" },
        { "~/", "/home/player", "/home/player" },
        { "relative", "/home/player", "/home/player" },
        { "", "/home/player", "/home/player" },
        { "\xa0", "/home/player", "/home/player" },
        { "~", "~", temporary },
        { "~", "", temporary },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vardo::appkit::settledHome (c.home, c.account), c.expected) << (c.home ? c.home : "(unset)") << " / " << c.account;
}

// Every layout the install makes leads back to its prefix; anything else to none.
TEST (InstallPrefix, EachInstalledBinaryFindsItsPrefix)
{
    const std::filesystem::path home = "/home/player";
    struct Case
    {
        const char* binary;
        const char* prefix;
    };
    // Bundles in the player's own .lv2 and .vst3 belong to the prefix ~/.local, but only under the
    // home passed in, so /other/.lv2 gives none. The path with ".." must lead to the same prefix
    // as its plain form. A .so straight in lib, or a VST3 without its Contents folder, matches no
    // layout.
    const Case cases[] = {
        { "/usr/local/bin/MossdenAmp", "/usr/local" },
        { "/opt/tw/bin/Tonewell", "/opt/tw" },
        { "/opt/tw/lib/lv2/MossdenAmp.lv2/MossdenAmp.so", "/opt/tw" },
        { "/usr/lib/lv2/Quarrybell Amps.lv2/Quarrybell Amps.so", "/usr" },
        { "/opt/tw/lib/vst3/TinFinchAmp.vst3/Contents/x86_64-linux/TinFinchAmp.so", "/opt/tw" },
        { "/home/player/.lv2/MossdenAmp.lv2/MossdenAmp.so", "/home/player/.local" },
        { "/home/player/.vst3/MossdenAmp.vst3/Contents/x86_64-linux/MossdenAmp.so", "/home/player/.local" },
        { "/home/player/.local/bin/MossdenAmp", "/home/player/.local" },
        { "/opt/tw/lib/lv2/MossdenAmp.lv2/../MossdenAmp.lv2/MossdenAmp.so", "/opt/tw" },
        // Build folders and other places: no prefix.
        { "/work/build/src/apps/MossdenAmpProgram_artefacts/Release/Standalone/MossdenAmp", "" },
        { "/work/build/src/au/MossdenAmp_artefacts/Release/LV2/MossdenAmp.lv2/MossdenAmp.so", "" },
        { "/work/build/src/au/MossdenAmp_artefacts/Release/VST3/MossdenAmp.vst3/Contents/x86_64-linux/MossdenAmp.so", "" },
        { "/other/.lv2/MossdenAmp.lv2/MossdenAmp.so", "" },
        { "/opt/tw/lib/MossdenAmp.so", "" },
        { "/opt/tw/lib/vst3/MossdenAmp.vst3/MossdenAmp.so", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vardo::appkit::installPrefixOf (c.binary, home), std::filesystem::path (c.prefix)) << c.binary;
}

TEST (InstallPrefix, TheFactoryIsLookedForBesideTheProgramThenInTheDataFolders)
{
    // The override has to be unset here, as it would otherwise be the only candidate and hide the
    // search.
    ScopedEnv a ("TONEWELL_FACTORY_DIR", nullptr), b ("HOME", "/home/player");
    {
        ScopedEnv c ("XDG_DATA_HOME", nullptr), d ("XDG_DATA_DIRS", nullptr);
        // A test program lies in no install: the data folders only.
        EXPECT_EQ (vardo::appkit::factoryDirCandidates(),
                   (std::vector<std::filesystem::path> { "/home/player/.local/share/quarrybell", "/usr/local/share/quarrybell",
                                                         "/usr/share/quarrybell" }));
    }
    {
        // The relative entry is dropped, and /data, already first as the data home, isn't listed a
        // second time.
        ScopedEnv c ("XDG_DATA_HOME", "/data"), d ("XDG_DATA_DIRS", "/a/share/:relative:/usr/share:/data");
        EXPECT_EQ (vardo::appkit::factoryDirCandidates(),
                   (std::vector<std::filesystem::path> { "/data/quarrybell", "/a/share/quarrybell", "/usr/share/quarrybell" }));
    }
    // This test program's own file is found (the plug-ins and programs use the same call).
    EXPECT_EQ (vardo::appkit::loadedBinary().filename(), "appkit_paths_tests");
}

TEST (MonotonicClock, NeverGoesBack)
{
    auto previous = vardo::appkit::MonotonicClock::ticks();
    for (int i = 0; i < 1000; ++i)
    {
        const auto now = vardo::appkit::MonotonicClock::ticks();
        // Equal readings are allowed, as two calls may fall within one tick.
        EXPECT_GE (now, previous);
        previous = now;
    }
}
