/*
 * Checks a settings store kept in a JSON file, the preferences read through it, and a gathering of
 * user files that should note its outcome there, all against real files. Most store tests make a
 * scratch folder, point a store at it, bring the settings file into some state and compare what
 * get, set and the disk then say. Tests that go through SettingsStore::forName get stores shared
 * by the whole process instead, so they use product names of their own to stay apart. One test
 * starts this executable twice more, and a helper test that is otherwise skipped does the writing
 * in those processes.
 */
#include "HostileTexts.h"

#include "appkit/AppSupport.h"
#include "appkit/SettingsStore.h"
#include "constants/SettingsKeys.h"
#include "processor/GatherUserIrs.h"
#include "processor/Preferences.h"
#include "processor/Product.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <sys/resource.h>

using vardo::appkit::SettingsStore;
namespace tw = tonewell;

namespace
{
// TemporaryFile only picks an unused name, so the constructor makes a folder there. The destructor
// body runs before the member's own destructor: the folder and its content are gone by the time
// TemporaryFile deletes its path, which it could not do with a folder that is not empty.
struct TempFolder
{
    TempFolder() { folder.getFile().createDirectory(); }
    ~TempFolder() { folder.getFile().deleteRecursively(); }
    juce::File file() const { return folder.getFile(); }
    juce::TemporaryFile folder;
};

// Reads the disk directly, past any store, so that a value held in memory cannot pass for a saved
// one. Text that does not parse gives a var without a dynamic object, which is why callers assert
// on getDynamicObject first.
juce::var parseFile (const juce::File& file)
{
    return juce::JSON::parse (file.loadFileAsString());
}

// The pointer from c_str() must outlive the call. A deque does not move its elements on push_back,
// so earlier pointers stay valid, and being static it keeps the names until the process ends. A
// vector would move short strings, characters included, when it grows. Nothing locks the list, so
// call this from one thread.
tw::Product productNamed (const std::string& name)
{
    static std::deque<std::string> names;
    names.push_back (name);
    tw::Product p = tw::rigProduct();
    p.name = names.back().c_str();
    return p;
}

const juce::Identifier keyA ("a");
const juce::Identifier keyB ("b");
} // namespace

TEST (SettingsStore, ReadingAMissingFileGivesTheFallbackAndWritesNothing)
{
    TempFolder temp;
    SettingsStore store ("Quarrybell", "Tonewell", temp.file());
    // The path is built from the base folder, then the first name, then the second.
    EXPECT_EQ (store.settingsFile(), temp.file().getChildFile ("Quarrybell/Tonewell/settings.json"));
    EXPECT_EQ (store.get (keyA, 7), juce::var (7));
    EXPECT_FALSE (store.settingsFile().exists());
}

TEST (SettingsStore, SetWritesOneJsonObjectWithLineFeedsThroughATemporaryFile)
{
    TempFolder temp;
    SettingsStore store ("Quarrybell", "Tonewell", temp.file());
    ASSERT_TRUE (store.set (keyA, "auto"));
    ASSERT_TRUE (store.set (keyB, 2.5));
    // A second set of one key replaces the value even when the type changes: a goes from the text
    // "auto" to true, and b stays at 2.5.
    ASSERT_TRUE (store.set (keyA, true));

    const auto text = store.settingsFile().loadFileAsString();
    // Several of JUCE's text writers end lines in CR LF unless told otherwise, so this catches
    // that default slipping in.
    EXPECT_FALSE (text.containsChar ('\r'));
    const auto object = parseFile (store.settingsFile());
    ASSERT_NE (object.getDynamicObject(), nullptr);
    EXPECT_EQ (object["a"], juce::var (true));
    EXPECT_DOUBLE_EQ (static_cast<double> (object["b"]), 2.5);
    EXPECT_EQ (store.get (keyB, 0), juce::var (2.5));

    // Only the settings file is left in the folder: no temporary file, nothing kept aside.
    EXPECT_EQ (store.settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (SettingsStore, ABrokenFileReadsAsEmptyAndTheNextSetRewritesIt)
{
    // The first and third texts are valid JSON but no objects, so it is not enough for a file to
    // parse: it must hold an object to count as settings.
    for (const char* content : { "[1, 2, 3]", "this is not json", "\"just a string\"", "" })
    {
        TempFolder temp;
        SettingsStore store ("Quarrybell", "Tonewell", temp.file());
        store.settingsFile().getParentDirectory().createDirectory();
        store.settingsFile().replaceWithText (content);

        EXPECT_EQ (store.get (keyA, "fallback"), juce::var ("fallback")) << content;
        ASSERT_TRUE (store.set (keyB, 1)) << content;
        const auto object = parseFile (store.settingsFile());
        ASSERT_NE (object.getDynamicObject(), nullptr) << content;
        // One member shows that the rewrite started from an empty object and took nothing over
        // from the broken content.
        EXPECT_EQ (object.getDynamicObject()->getProperties().size(), 1) << content;
        EXPECT_EQ (object["b"], juce::var (1)) << content;

        // What could not be read is kept, not thrown away.
        const auto kept = store.settingsFile().getSiblingFile ("settings.json.unreadable");
        // The empty file has nothing worth keeping, so it gets no copy; the other three do.
        EXPECT_EQ (kept.existsAsFile(), juce::String (content).isNotEmpty()) << content;
        if (kept.existsAsFile())
        {
            EXPECT_EQ (kept.loadFileAsString(), content);
        }
    }
}

TEST (SettingsStore, TwoStoresOnOneFileSeeEachOthersWrites)
{
    TempFolder temp;
    SettingsStore first ("Quarrybell", "Tonewell", temp.file());
    SettingsStore second ("Quarrybell", "Tonewell", temp.file());
    ASSERT_TRUE (first.set (keyA, 1));
    // This set must start from what is on disk. Were it to start from what this store has seen
    // itself, which is nothing, it would write b alone and a would be lost.
    ASSERT_TRUE (second.set (keyB, 2));
    EXPECT_EQ (first.get (keyB, 0), juce::var (2));
    EXPECT_EQ (second.get (keyA, 0), juce::var (1));
}

TEST (SettingsStore, AChangeThatCannotBeSavedIsReportedAndNothingIsLost)
{
    TempFolder temp;
    // The product folder cannot be made: a plain file stands where it should be.
    temp.file().getChildFile ("Quarrybell").replaceWithText ("in the way");
    SettingsStore store ("Quarrybell", "Tonewell", temp.file());
    EXPECT_FALSE (store.set (keyA, 1));
    // The refused change does not linger in memory either: get gives the fallback 0, not 1.
    EXPECT_EQ (store.get (keyA, 0), juce::var (0));
    EXPECT_EQ (temp.file().getChildFile ("Quarrybell").loadFileAsString(), "in the way");

    // A read-only folder keeps the file that is there.
    TempFolder locked;
    SettingsStore kept ("Quarrybell", "Tonewell", locked.file());
    ASSERT_TRUE (kept.set (keyA, 1));
    const auto folder = kept.settingsFile().getParentDirectory();
    folder.setReadOnly (true);
    // Root can write to a read-only folder, so failure is expected only where the write access is
    // really gone.
    if (! folder.hasWriteAccess())
    {
        EXPECT_FALSE (kept.set (keyA, 2));
        EXPECT_EQ (kept.get (keyA, 0), juce::var (1));
    }
    // Needed before the end of the test, since files cannot be removed from a folder without write
    // access and the destructor of the scratch folder would fail. The block above uses EXPECT
    // because an ASSERT would return and skip this line.
    folder.setReadOnly (false);
}

// Records what is written to the log while alive; assertions still fail the test.
class LogRecorder : public juce::Logger
{
public:
    // JUCE keeps one current logger and does not own it. The destructor puts the previous one
    // back, so recorders must end in the reverse order of their making.
    LogRecorder() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~LogRecorder() override { juce::Logger::setCurrentLogger (previous); }

    // Looks for the text inside single messages; a text spread over two messages is not found.
    bool contains (const std::string& text) const
    {
        const std::lock_guard<std::mutex> hold (lock);
        return std::any_of (lines.begin(), lines.end(), [&text] (const std::string& line) { return line.find (text) != std::string::npos; });
    }

private:
    void logMessage (const juce::String& message) override
    {
        {
            // The lock ends with the inner block, before the message is reported. The mutex is not
            // recursive, so a log call made on this thread while holding it would hang.
            const std::lock_guard<std::mutex> hold (lock);
            lines.push_back (message.toStdString());
        }
        // Logger::writeToLog would come back here: do what the test main's logger does.
        if (message.startsWith ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
        else
            std::fprintf (stderr, "%s\n", message.toRawUTF8());
    }

    // Guards lines, as messages may come from any thread; mutable because contains is const and
    // still has to lock.
    mutable std::mutex lock;
    std::vector<std::string> lines;
    juce::Logger* previous;
};

TEST (SettingsStore, EachUnreadableFileIsKeptInACopyOfItsOwn)
{
    TempFolder temp;
    SettingsStore store ("Quarrybell", "Tonewell", temp.file());
    store.settingsFile().getParentDirectory().createDirectory();

    const char* broken[] = { "first typo {", "second typo [", "third typo \"" };
    for (const char* content : broken)
    {
        store.settingsFile().replaceWithText (content);
        // Each pass breaks the file that the pass before had repaired. Storing the broken text as
        // the value lets the last check tell which set wrote the final file.
        ASSERT_TRUE (store.set (keyA, content));
    }

    // A missing file loads as an empty string, so a copy that was never made fails the comparison
    // too. The oldest copy has the plain name and later ones count from 2, so none overwrites
    // another.
    const auto kept = [&store] (const char* name) { return store.settingsFile().getSiblingFile (name).loadFileAsString(); };
    EXPECT_EQ (kept ("settings.json.unreadable"), broken[0]);
    EXPECT_EQ (kept ("settings.json.unreadable.2"), broken[1]);
    EXPECT_EQ (kept ("settings.json.unreadable.3"), broken[2]);
    EXPECT_EQ (store.get (keyA, {}), juce::var (broken[2]));
}

TEST (SettingsStore, AnUnreadableFileThatCannotBeKeptAsideIsLeftAsItIs)
{
    TempFolder temp;
    SettingsStore store ("Quarrybell", "Tonewell", temp.file());
    store.settingsFile().getParentDirectory().createDirectory();
    const auto broken = juce::String::repeatedString ("not json ", 8000); // 72 kB
    store.settingsFile().replaceWithText (broken);

    // Files may grow to 16 kB only (as on a nearly full disk): the fresh settings would
    // fit, a whole copy of the broken file does not. This holds for root too.
    struct rlimit before {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &before), 0);
    auto limited = before;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights. The broken text has 9 x 8000 = 72000 bytes, well over 16384.
    limited.rlim_cur = 16384;
    // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it makes
    // the write fail with an error that the store can report, so this has to come before the limit
    // is set.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    LogRecorder log;
    // The result is only checked once limit and handler are back, so a failed check can neither
    // return early with them in place nor write its own output under the limit.
    const bool saved = store.set (keyA, 1);
    setrlimit (RLIMIT_FSIZE, &before);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (saved);
    // Without a copy the original is the only one there is, so the store must give up the change
    // and not the file.
    EXPECT_EQ (store.settingsFile().loadFileAsString(), broken);
    EXPECT_TRUE (log.contains ("no copy of it could be kept"));
    // No partial copy and no temporary file is left behind.
    EXPECT_EQ (store.settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (SettingsStore, TemporaryFilesLeftByAKilledWriterGoWithTheNextWrite)
{
    TempFolder temp;
    SettingsStore store ("Quarrybell", "Tonewell", temp.file());
    const auto folder = store.settingsFile().getParentDirectory();
    folder.createDirectory();
    // Leftovers that should go: the stem of the settings file, then _temp and a hexadecimal
    // number, once with a minus sign. Their content breaks off in the middle of an object, as
    // after an interrupted write.
    for (const char* stale : { "settings_temp1a2b3c4d.json", "settings_temp-5e6f.json" })
        folder.getChildFile (stale).replaceWithText ("{\"a\": ");
    // Near misses that must stay: a temporary name with another stem and ending, the right stem
    // without _temp, and an unrelated name. A looser match would delete somebody else's file.
    for (const char* other : { "update_temp1a2b3c4d.settings", "settings_notes.json", "update.settings" })
        folder.getChildFile (other).replaceWithText ("kept");

    ASSERT_TRUE (store.set (keyA, 1));

    juce::StringArray left;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        left.add (file.getFileName());
    // A folder lists its files in no fixed order. In this sort the dot comes before the
    // underscore, so settings.json precedes settings_notes.json.
    left.sort (false);
    EXPECT_EQ (left.joinIntoString (" "), "settings.json settings_notes.json update.settings update_temp1a2b3c4d.settings");
}

TEST (GatherUserIrs, AGatheringThatCannotBeNotedInTheSettingsIsReported)
{
    const auto product = productNamed ("Gather Unsaved");
    const auto settingsFile = SettingsStore::forName (product).settingsFile();
    // A folder (not empty) where the settings file belongs: reading finds no settings,
    // writing fails.
    ASSERT_TRUE (settingsFile.getChildFile ("inside.txt").create());
    // The old place of the files, inside the product's own folder. They are expected to end up in
    // the IRs folder one level up the hierarchy, that of the maker.
    const auto oldIrs = juce::File (juce::String (vardo::appkit::productDir ("Gather Unsaved").string())).getChildFile ("IRs");
    ASSERT_TRUE (oldIrs.createDirectory());
    oldIrs.getChildFile ("room.wav").replaceWithText ("RIFF");

    LogRecorder log;
    tw::gatherUserIrs (product);
    // Two separate results: the file is moved although the note in the settings fails, and that
    // failure shows in the log.
    EXPECT_TRUE (log.contains ("The user IRs of Gather Unsaved were gathered")) << "a failed write must be reported";
    EXPECT_TRUE (juce::File (juce::String ((vardo::appkit::makerDir() / "IRs" / "room.wav").string())).existsAsFile());
}

TEST (SettingsStore, TheRegistryHandsOutOneStorePerProductName)
{
    const auto a = productNamed ("Registry Product");
    // The name is stored a second time, at another address, so the equal stores below show that
    // the lookup goes by the text and not by the pointer.
    const auto b = productNamed ("Registry Product");
    EXPECT_EQ (&SettingsStore::forName (a), &SettingsStore::forName (b));
    EXPECT_NE (&SettingsStore::forName (a), &SettingsStore::forName (productNamed ("Registry Other")));
    EXPECT_TRUE (SettingsStore::forName (a).settingsFile().getFullPathName().endsWith ("Quarrybell/Registry Product/settings.json"));
}

//==============================================================================
// Two processes writing one product's file: every key of both ends up in it.
namespace
{
// A started process gets its folder and key prefix through these variables, as a test takes no
// arguments of its own.
const char* childFolderVariable = "TONEWELL_SETTINGS_CHILD_FOLDER";
const char* childPrefixVariable = "TONEWELL_SETTINGS_CHILD_PREFIX";
constexpr int keysPerChild = 25;
} // namespace

TEST (SettingsStoreChild, WritesItsKeys)
{
    const char* folder = std::getenv (childFolderVariable);
    const char* prefix = std::getenv (childPrefixVariable);
    // In an ordinary run neither variable is set, and skipping keeps the suite green.
    if (folder == nullptr || prefix == nullptr)
        GTEST_SKIP() << "runs only as the helper of the two-process test";

    SettingsStore store ("Quarrybell", "Tonewell", juce::File (folder));
    // Every set is a change of the file by itself, so the two processes have up to 50 chances to
    // overwrite each other. With the prefix x the keys run from x0 to x24, each holding its
    // number.
    for (int i = 0; i < keysPerChild; ++i)
        ASSERT_TRUE (store.set (juce::Identifier (juce::String (prefix) + juce::String (i)), i));
}

TEST (SettingsStore, TwoProcessesSettingKeysAtOnceLoseNone)
{
    TempFolder temp;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    setenv (childFolderVariable, temp.file().getFullPathName().toRawUTF8(), 1);

    juce::ChildProcess children[2];
    const char* prefixes[] = { "x", "y" };
    for (int c = 0; c < 2; ++c)
    {
        // A child copies the environment when it starts, so the prefix must be set before start
        // and can be changed for the next child right after.
        setenv (childPrefixVariable, prefixes[c], 1);
        // Without the filter the child would run this test as well and start children of its own.
        ASSERT_TRUE (children[c].start (juce::StringArray { self, "--gtest_filter=SettingsStoreChild.WritesItsKeys" }));
    }
    // Cleared so that the helper is skipped should it run later in this process.
    unsetenv (childPrefixVariable);
    unsetenv (childFolderVariable);

    for (auto& child : children)
    {
        ASSERT_TRUE (child.waitForProcessToFinish (30000));
        // A failed assertion in the child gives a code other than 0, but a skipped test gives 0
        // too. Only the keys checked below prove that the children wrote.
        EXPECT_EQ (child.getExitCode(), 0u);
    }

    const auto object = parseFile (temp.file().getChildFile ("Quarrybell/Tonewell/settings.json"));
    ASSERT_NE (object.getDynamicObject(), nullptr);
    for (const char* prefix : prefixes)
        for (int i = 0; i < keysPerChild; ++i)
            EXPECT_EQ (object[juce::Identifier (juce::String (prefix) + juce::String (i))], juce::var (i)) << prefix << i;
}

//==============================================================================
TEST (Preferences, WithoutASettingsFileEveryHumPreferenceFallsBack)
{
    // The name is used by no other test, as a preference already read or stored under it would
    // hide the fallback.
    const auto product = productNamed ("Prefs Fallback");
    EXPECT_EQ (*tw::prefs::humMains (product), 0);
    EXPECT_EQ (*tw::prefs::humLastOn (product), 3);
    EXPECT_FLOAT_EQ (*tw::prefs::humWidthPlaying (product), 0.5f);
    EXPECT_FLOAT_EQ (*tw::prefs::humWidthQuiet (product), 3.0f);
    EXPECT_FLOAT_EQ (*tw::prefs::humUpTo (product), 2000.0f);
    EXPECT_FALSE (*tw::prefs::litByGuitar (product));
    EXPECT_FALSE (vardo::appkit::SettingsStore::forName (product).settingsFile().exists());

    auto lit = productNamed ("Prefs Lit");
    // With nothing stored the product's own default decides, so the call that gave false above
    // gives true here.
    lit.litByGuitarDefault = true;
    EXPECT_TRUE (*tw::prefs::litByGuitar (lit));
}

// The mains modes map to numbers: "off" is 0, "50" is 1, "60" is 2 and "auto" is 3. Case matters,
// so "AUTO" counts as unknown and gives 0. The last mode that was on cannot be off, so there "off"
// gives 3, as a missing value does.
TEST (Preferences, StoredValuesAreSnappedAndModesMapped)
{
    struct Case
    {
        const juce::Identifier& key;
        juce::var stored;
        float expected;
    };
    // Numbers go to the nearest step, and a tie goes down: 1600 lies midway between 1200 and 2000
    // and gives 1200, while 1601 gives 2000. In the same way 3 between 2 and 4 gives 2. Values far
    // above end at the top, 100 at 4 and 10000 at 6400. Text that is no number, like "wide", gives
    // 0.25 and not the 0.5 of a missing key.
    const Case cases[] = {
        { tw::keys::hum_width_playing, 0.375, 0.25f }, { tw::keys::hum_width_playing, 3, 2.0f },
        { tw::keys::hum_width_playing, 100, 4.0f },     { tw::keys::hum_width_playing, "wide", 0.25f },
        { tw::keys::hum_width_quiet, 2, 1.0f },         { tw::keys::hum_width_quiet, 4.5, 3.0f },
        { tw::keys::hum_up_to, 1600, 1200.0f },         { tw::keys::hum_up_to, 1601, 2000.0f },
        { tw::keys::hum_up_to, 10000, 6400.0f },        { tw::keys::hum_mains, "off", 0.0f },
        { tw::keys::hum_mains, "50", 1.0f },            { tw::keys::hum_mains, "60", 2.0f },
        { tw::keys::hum_mains, "auto", 3.0f },          { tw::keys::hum_mains, "AUTO", 0.0f },
        { tw::keys::hum_last_on, "off", 3.0f },         { tw::keys::hum_last_on, "50", 1.0f },
        { tw::keys::hum_last_on, "60", 2.0f },          { tw::keys::hum_last_on, "auto", 3.0f },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        // A preference is read once per product and then kept, so each case needs a product of its
        // own and must store its value before the first read.
        const auto product = productNamed ("Prefs Case " + std::to_string (n++));
        ASSERT_TRUE (vardo::appkit::SettingsStore::forName (product).set (c.key, c.stored));
        float read = 0.0f;
        if (c.key == tw::keys::hum_width_playing)
            read = *tw::prefs::humWidthPlaying (product);
        else if (c.key == tw::keys::hum_width_quiet)
            read = *tw::prefs::humWidthQuiet (product);
        else if (c.key == tw::keys::hum_up_to)
            read = *tw::prefs::humUpTo (product);
        else if (c.key == tw::keys::hum_mains)
            read = static_cast<float> (*tw::prefs::humMains (product));
        else
            read = static_cast<float> (*tw::prefs::humLastOn (product));
        EXPECT_FLOAT_EQ (read, c.expected) << c.key.toString() << " = " << c.stored.toString();
    }
}

TEST (Preferences, TheCachedValueIsReadOnceAndStaysAtOneAddress)
{
    const auto product = productNamed ("Prefs Cached");
    // Read while no file exists, so the fallback 0 is what gets cached.
    int* first = tw::prefs::humMains (product);
    ASSERT_TRUE (vardo::appkit::SettingsStore::forName (product).set (tw::keys::hum_mains, "60"));
    EXPECT_EQ (tw::prefs::humMains (product), first);
    EXPECT_EQ (*first, 0); // later changes of the file are not seen by this process

    *first = 3; // a writer stores into the slot; every reader of the product sees it
    // A new Product with the same name reaches the same slot, so the cache goes by the name and
    // not by the object.
    EXPECT_EQ (*tw::prefs::humMains (productNamed ("Prefs Cached")), 3);
}

TEST (SettingsKeys, EveryKeyIsNamedAsItsText)
{
    // The two arrays run in parallel: a new key goes into both, at the same position. The loop
    // takes its length from this one, so names must not be shorter.
    const juce::Identifier* all[] = { &tw::keys::show_demo_player, &tw::keys::eq_row_on_top, &tw::keys::show_spectra,
                                      &tw::keys::view_lit_by_guitar, &tw::keys::tuner_floor_db, &tw::keys::tuner_reference_hz,
                                      &tw::keys::tuner_display, &tw::keys::tuner_tuning, &tw::keys::hum_mains,
                                      &tw::keys::hum_last_on, &tw::keys::irs_gathered, &tw::keys::hum_width_playing,
                                      &tw::keys::hum_width_quiet, &tw::keys::hum_up_to };
    const char* names[] = { "show_demo_player", "eq_row_on_top", "show_spectra", "view_lit_by_guitar", "tuner_floor_db",
                            "tuner_reference_hz", "tuner_display", "tuner_tuning", "hum_mains", "hum_last_on",
                            "irs_gathered", "hum_width_playing", "hum_width_quiet", "hum_up_to" };
    for (size_t i = 0; i < std::size (all); ++i)
        EXPECT_EQ (all[i]->toString(), names[i]);
}

TEST (SettingsStore, HostileFilesReadAsEmptyAndAreKeptAsideByTheNextChange)
{
    auto cases = hostile::json();
    // The byte 0xFF occurs nowhere in valid UTF-8. The member a beside it is well formed, yet get
    // must give 7 and not 1: a bad file is refused whole, not key by key.
    cases.push_back ({ "keys in invalid UTF-8", "{\"hum_\xff\": \"50\", \"a\": 1}" });
    for (const auto& reproducer : cases)
    {
        TempFolder temp;
        SettingsStore store ("Quarrybell", "Tonewell", temp.file());
        const auto file = store.settingsFile();
        file.getParentDirectory().createDirectory();
        // Written as raw bytes, since a text write could convert line ends or encoding and spoil
        // the case.
        file.replaceWithData (reproducer.bytes.data(), reproducer.bytes.size());

        EXPECT_EQ (store.get (keyA, 7), juce::var (7)) << reproducer.what;
        ASSERT_TRUE (store.set (keyB, 2)) << reproducer.what;
        const auto kept = file.getSiblingFile ("settings.json.unreadable");
        ASSERT_TRUE (kept.existsAsFile()) << reproducer.what;
        // Compared as bytes too, because loading as text decodes the content and could hide a
        // difference.
        juce::MemoryBlock keptBytes;
        kept.loadFileAsData (keptBytes);
        EXPECT_EQ (keptBytes.getSize(), reproducer.bytes.size()) << reproducer.what;
        EXPECT_EQ (std::memcmp (keptBytes.getData(), reproducer.bytes.data(), reproducer.bytes.size()), 0) << reproducer.what;
        EXPECT_EQ (parseFile (file).getDynamicObject()->getProperties().size(), 1) << reproducer.what;
    }
}

TEST (SettingsStore, AFileFarLargerThanAnySettingsIsNeverRead)
{
    TempFolder temp;
    SettingsStore store ("Quarrybell", "Tonewell", temp.file());
    ASSERT_TRUE (store.set (keyA, 1));
    // 100 MB without writing 100 MB: the file is extended with a hole.
    std::filesystem::resize_file (store.settingsFile().getFullPathName().toStdString(), 100u * 1024u * 1024u);
    // The file still begins with the object that holds a = 1, so the fallback shows that it was
    // turned down as a whole.
    EXPECT_EQ (store.get (keyA, 0), juce::var (0));
    ASSERT_TRUE (store.set (keyB, 2));
    // The copy has the full length of 104857600 bytes, so nothing was cut off.
    EXPECT_EQ (store.settingsFile().getSiblingFile ("settings.json.unreadable").getSize(), 100 * 1024 * 1024);
    EXPECT_EQ (store.get (keyB, 0), juce::var (2));
}

TEST (SettingsStore, TheFileIsReadOncePerChange)
{
    TempFolder temp;
    SettingsStore store ("Quarrybell", "Tonewell", temp.file());
    ASSERT_TRUE (store.set (keyA, 1));
    EXPECT_EQ (store.get (keyA, 0), juce::var (1));

    // The same bytes' place taken by others of the same size and time: not read again.
    const auto path = store.settingsFile().getFullPathName().toStdString();
    // Taken after the store has read the file, so it is the time the store knows.
    const auto stamp = std::filesystem::last_write_time (path);
    auto text = store.settingsFile().loadFileAsString();
    ASSERT_TRUE (text.contains ("1"));
    {
        // The stream opens the file that is there and would append, so the position goes back to 0
        // to overwrite in place. One digit replaces another, which keeps the size. The block
        // closes the stream, as a later flush would change the time again after it has been put
        // back.
        juce::FileOutputStream out (store.settingsFile());
        out.setPosition (0);
        out.writeText (text.replace ("1", "3"), false, false, nullptr);
    }
    std::filesystem::last_write_time (path, stamp);
    EXPECT_EQ (store.get (keyA, 0), juce::var (1));

    // A change of the file is seen at once.
    std::filesystem::last_write_time (path, stamp + std::chrono::seconds (1));
    // The 3 has been on disk since the rewrite; the new time alone makes the store read it.
    EXPECT_EQ (store.get (keyA, 0), juce::var (3));
}
