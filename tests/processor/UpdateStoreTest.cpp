/*
 * Builds real processors and checks the update settings store they hold, the file behind it and
 * the update checker that goes with it. Processors of one product share a store by shared
 * ownership, and the checker reaches the settings file through a callback in its config. Building
 * a processor also tidies the file, so stored values are written first and the processor is made
 * afterwards. Version comparison and the timeout range are tested on the checker alone.
 */
#include "StateTestSupport.h"

#include "appkit/AppSupport.h"
#include "appkit/UpdateChecker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace statetest;
using vardo::appkit::UpdateChecker;

TEST (UpdateStore, ProcessorsOfOneProductShareOneStoreOthersGetTheirOwn)
{
    const auto rigA = productNamed ("Update Test Rig");
    const auto amp = productNamed ("Update Test Amp");
    auto a = makeProcessor (rigA);
    auto b = makeProcessor (rigA);
    auto c = makeProcessor (amp);
    EXPECT_EQ (a->getUpdateStore(), b->getUpdateStore());
    EXPECT_NE (a->getUpdateStore(), c->getUpdateStore());
    EXPECT_EQ (a->updateSettingsFile(), b->updateSettingsFile());

    // The file sits in the product's own folder.
    const auto expected = juce::File (juce::String (vardo::appkit::productDir ("Update Test Rig").string())).getChildFile ("update.settings");
    EXPECT_EQ (a->updateSettingsFile()->getFile(), expected);

    // A weak pointer watches the store without keeping it alive. Once both rigs are gone it must
    // have expired, so no lookup table may hold a lasting strong reference.
    std::weak_ptr<tw::prefs::UpdateStore> old = a->getUpdateStore();
    a.reset();
    b.reset();
    EXPECT_TRUE (old.expired());
    auto d = makeProcessor (rigA);
    EXPECT_NE (d->getUpdateStore(), nullptr);
}

TEST (UpdateStore, AHomeOrFolderThatIsNotAbsoluteIsReplacedBeforeAnyPathIsResolved)
{
    // A home is settled once per process, so each case runs in a child process of its own;
    // there JUCE resolves the documents and settings folders after the processor is built,
    // which recursed without end on a home of "~".
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    struct Case
    {
        const char* variable;
        const char* value;
        // Matched as a regular expression against the child's stderr. The HOME cases stop at the
        // slash that begins the replacement path, which differs between machines.
        const char* said;
    };
    const Case cases[] = {
        { "HOME", "~", "HOME is \"~\", not an absolute folder, so /" },
        { "HOME", "~/", "HOME is \"~/\", not an absolute folder, so /" },
        { "HOME", "relative-home", "HOME is \"relative-home\", not an absolute folder, so /" },
        { "TONEWELL_APP_SUPPORT", "relative-support", "TONEWELL_APP_SUPPORT is \"relative-support\", not an absolute folder, so the default is used" },
    };
    for (const auto& c : cases)
    {
        // The child must exit with 0 and print the expected message. It exits with 1 when a
        // resolved path is not absolute, when a relative folder has appeared in the working
        // directory, or when a check failed inside it.
        EXPECT_EXIT (
            {
                const auto data = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("home-test-data-" + juce::String (getpid()));
                setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);
                setenv (c.variable, c.value, 1);
                auto p = makeProcessor (productNamed ("Home Test Rig"));
                const auto settings = p->updateSettingsFile()->getFile().getFullPathName();
                const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
                const auto config = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName();
                const char* home = std::getenv ("HOME");
                const bool absolute = home != nullptr && home[0] == '/' && settings.startsWithChar ('/') && documents.startsWithChar ('/')
                                      && config.startsWithChar ('/');
                const bool nothingHere = juce::String (c.value).startsWithChar ('~')
                                         || ! juce::File::getCurrentWorkingDirectory().getChildFile (c.value).exists();
                p.reset();
                data.deleteRecursively();
                // At once: static JUCE objects of the child are not for tearing down here.
                std::fflush (nullptr);
                std::_Exit (absolute && nothingHere && ! ::testing::Test::HasFailure() ? 0 : 1);
            },
            ::testing::ExitedWithCode (0), c.said)
            << c.variable << "=" << c.value;
    }
}

TEST (UpdateStore, ACheckerForgetsALastSeenReleaseThatIsNotNewer)
{
    struct Case
    {
        const char* stored;
        bool kept;
    };
    int n = 0;
    for (const auto& c : { Case { "0.13.0", false }, Case { "0.12.9", false }, Case { "latest", false }, Case { "0.14.0", true } })
    {
        const auto product = productNamed ("Update Seen " + std::to_string (n++));
        {
            // This pointer is released at the end of the scope, before the processor exists, so
            // the processor has to get the value back from disk. That is why a successful save is
            // asserted.
            auto store = tw::prefs::updateStoreFor (product);
            store->settingsFile()->setValue (tw::prefs::UpdateStore::lastSeenKey, c.stored);
            ASSERT_TRUE (store->settingsFile()->save());
        }
        auto p = makeProcessor (product);
        // The running version is 0.13.0: an equal release, an older one and text that is no
        // version are dropped, and 0.14.0 stays.
        EXPECT_EQ (p->updateSettingsFile()->containsKey (tw::prefs::UpdateStore::lastSeenKey), c.kept) << c.stored;

        // What is on disk agrees.
        juce::PropertiesFile onDisk (p->updateSettingsFile()->getFile(), juce::PropertiesFile::Options());
        // Dropping the key in memory without saving would pass the check above but fail here.
        EXPECT_EQ (onDisk.containsKey (tw::prefs::UpdateStore::lastSeenKey), c.kept) << c.stored;
    }
}

TEST (UpdateStore, TheCheckerIsConfiguredPerProductAndNeverStarted)
{
    auto guitar = makeProcessor (productNamed ("Update Config Guitar"));
    auto bass = makeProcessor (bassProduct());
    const auto& config = guitar->getUpdateChecker().getConfig();
    EXPECT_EQ (config.tagPrefix, "");
    EXPECT_EQ (bass->getUpdateChecker().getConfig().tagPrefix, "bass-");
    EXPECT_EQ (config.productName, "Update Config Guitar");
    EXPECT_EQ (config.currentVersion, "0.13.0");
    EXPECT_EQ (config.lastSeenKey, "updateLastSeenLatest");
    EXPECT_EQ (config.lastCheckKey, "updateLastCheckEpoch");
    EXPECT_EQ (config.autoCheckKey, "updateAutoCheck");
    EXPECT_EQ (config.intervalMs, 86400000);
    EXPECT_EQ (config.timeoutMs, 5000);
    EXPECT_EQ (guitar->getUpdateChecker().getThreadName(), "Update Config Guitar UpdateChecker");
    // The next line calls the callback, so an empty one ends the test here. Comparing pointers
    // shows that the checker uses the store's own file object, not a second one on the same path.
    ASSERT_TRUE (config.settings);
    EXPECT_EQ (config.settings(), guitar->updateSettingsFile());
}

TEST (UpdateStore, VersionComparisonIsStrict)
{
    struct Case
    {
        const char* current;
        const char* candidate;
        bool newer;
    };
    // A newer candidate here has three numeric parts, with or without a leading v or V. Parts
    // compare as numbers: 0.10.0 beats 0.9.0, where comparing text would say the opposite.
    // Suffixes, spaces and a missing or fourth part give false.
    const Case cases[] = {
        { "0.13.0", "0.14.0", true },   { "0.13.0", "v0.13.1", true },    { "0.13.0", "V1.0.0", true },
        { "0.13.0", "0.13.0", false },  { "0.13.0", "0.12.9", false },    { "0.13.0", "latest", false },
        { "0.13.0", "0.14", false },    { "0.13.0", "0.14.0-rc1", false }, { "0.13.0", " 0.14.0", false },
        { "0.13.0", "0.14.0.1", false }, { "0.13.0", "", false },         { "0.9.0", "0.10.0", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (UpdateChecker::isNewer (c.current, c.candidate), c.newer) << c.current << " -> " << c.candidate;
}

TEST (UpdateStore, TheTimeoutIsClamped)
{
    // The range is 1000 to 30000 ms, applied by the constructor: 10 is raised to 1000, 5000 passes
    // and 100000 is cut to 30000.
    for (auto [given, expected] : { std::pair { 10, 1000 }, std::pair { 5000, 5000 }, std::pair { 100000, 30000 } })
    {
        UpdateChecker::Config config;
        config.productName = "Clamp";
        config.timeoutMs = given;
        UpdateChecker checker (config);
        EXPECT_EQ (checker.getConfig().timeoutMs, expected);
    }
}
