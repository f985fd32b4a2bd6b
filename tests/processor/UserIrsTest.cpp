// User impulse responses through the processor: the store, pointing a state at a file,
// relinking from the IR folders, the user's import with its refusals, and the round trip
// of an imported IR through the saved state.
#include "processor/AmpProcessor.h"

#include "MonoRun.h"
#include "processor/IrContentKey.h"
#include "StateTestSupport.h"

#include "cabinet/IrFolders.h"

#include "RigWithoutDefaultCabinet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace tw = tonewell;
using statetest::makeProcessor;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
using Signal = std::vector<float>;

// Encodes a mono signal as a WAV file in memory. Equal arguments must give equal bytes, because
// tests encode the same response again to work out the content key they expect. At 32 bits the
// samples are stored as floats, which is how a NaN survives into the file.
juce::MemoryBlock wavOf (const Signal& samples, double sampleRate = rate, int bits = 24)
{
    juce::MemoryBlock bytes;
    {
        // The writer takes ownership of the stream. The inner scope destroys both before the
        // return, which completes the WAV header and trims the block to the bytes written.
        auto* stream = new juce::MemoryOutputStream (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, sampleRate, 1, bits, {}, 0));
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    }
    return bytes;
}

// A short decaying response; `seed` makes different ones.
Signal response (int seed, int n = 600)
{
    Signal x ((size_t) n);
    // The level starts at 0.5 and decays by e^-6, to about 0.001 at the end. The seed sets the
    // cosine's step per sample: 0.1 radians for seed 1, 0.15 for seed 2.
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = 0.5f * std::exp (-6.0f * (float) i / (float) n) * std::cos (0.05f * (float) (seed + 1) * (float) i);
    return x;
}

// Creates the parent folders and replaces a file of the same name, so leftovers from an earlier
// run do not matter for the file itself.
juce::File writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// Both folders are shared by the tests of this process. A test that depends on what else lies in
// one deletes the folder first.
juce::File guitarIrs() { return tw::device::userFolder ("IRs"); }
juce::File bassIrs() { return tw::device::userFolder ("Bass IRs"); }

Signal run (tw::AmpProcessor& p, const Signal& input)
{
    return tw::test::runMono (p, input, block);
}

std::unique_ptr<tw::AmpProcessor> playingRig (const tw::Product& product = tw::rigProduct())
{
    // The other stages are turned off so that differences in the output come from the cabinet.
    // Products do not all have the same parameters, hence the null check before each one is set.
    auto p = makeProcessor (product);
    for (const char* off : { "gate_on", "comp_on", "drive_on", "preamp_on", "delay_on", "reverb_on", "limiter_on" })
        if (p->getParameterTree().getParameter (off) != nullptr)
            statetest::setPlain (*p, off, 0.0f);
    statetest::setPlain (*p, "stereo_mode", 1.0f);
    statetest::setPlain (*p, "cab_on", 1.0f);
    p->prepareToPlay (rate, block);
    return p;
}

// What the processor plays for an impulse, after the ticks have handed any new response over.
Signal heard (tw::AmpProcessor& p)
{
    // The timer callback is called by hand, and the silence after each tick gives the audio side
    // 16 blocks of 512 samples to take up a new response and let old sound die away. Without this
    // an impulse could still meet the previous cabinet.
    for (int tick = 0; tick < 3; ++tick)
    {
        p.timerCallback();
        run (p, Signal (8192, 0.0f));
    }
    // The impulse sits at sample 100, which leaves 3996 samples after it, ample for a response of
    // 600.
    Signal input (4096, 0.0f);
    input[100] = 0.5f;
    return run (p, input);
}

double rmsDifference (const Signal& a, const Signal& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        sum += ((double) a[i] - b[i]) * ((double) a[i] - b[i]);
    return std::sqrt (sum / (double) a.size());
}

// The distance from silence of the same length is the signal's own RMS.
double rms (const Signal& a) { return rmsDifference (a, Signal (a.size(), 0.0f)); }

// A property that is not set comes back as a void var, whose text is empty. Callers use that to
// tell a missing key from a present one.
juce::var prop (tw::AmpProcessor& p, const char* key) { return p.getParameterTree().state.getProperty (key); }
} // namespace

TEST (UserIrStore, KeepsBytesUpToEightMebibytesUnderTheirContentKey)
{
    auto p = makeProcessor (tw::rigProduct());
    // The key depends on the bytes alone and here ends in their count, 3.
    EXPECT_EQ (tw::irContentKey (juce::MemoryBlock ("abc", 3)), "e71fa2190541574b-3");

    struct Case
    {
        size_t size;
        bool kept;
    };
    // The limit is inclusive: 8 x 1024 x 1024 = 8388608 bytes are kept and one more is refused. A
    // refusal, like the one for an empty block, shows as an empty key.
    for (const Case c : { Case { 0, false }, Case { 1, true }, Case { 8388608, true }, Case { 8388609, false } })
    {
        juce::MemoryBlock bytes (c.size, true);
        const auto key = p->storeUserIr (bytes);
        EXPECT_EQ (key.isNotEmpty(), c.kept) << c.size;
        if (c.kept)
        {
            ASSERT_NE (p->irRegistryLookup (key), nullptr);
            EXPECT_EQ (*p->irRegistryLookup (key), bytes);
        }
    }

    // The first bytes stored under a key stay, and a stored block never moves.
    const juce::MemoryBlock bytes ("abc", 3);
    const auto key = p->storeUserIr (bytes);
    // The lookup hands out a plain pointer into the registry, so storing the same bytes again must
    // neither replace nor move the block a caller may still be reading.
    const auto* first = p->irRegistryLookup (key);
    EXPECT_EQ (p->storeUserIr (bytes), key);
    EXPECT_EQ (p->irRegistryLookup (key), first);
    EXPECT_EQ (p->irRegistryLookup ("0000000000000000-3"), nullptr);
}

TEST (UserIrStore, PointsAStateAtAFileByItsPathInsideTheFolder)
{
    juce::TemporaryFile dir;
    const auto folder = dir.getFile().getChildFile ("IRs");
    struct Case
    {
        juce::File file;
        const char* name;
        const char* from;
    };
    // None of these files is created: the name and path are worked out from the paths alone. The
    // name loses just its last extension, so c.d.wav gives "c.d", and a file outside the folder is
    // reached through "..".
    const Case cases[] = {
        { folder.getChildFile ("Room/A.wav"), "A", "Room/A.wav" },
        { folder.getChildFile ("b.aif"), "b", "b.aif" },
        { dir.getFile().getChildFile ("Elsewhere/c.d.wav"), "c.d", "../Elsewhere/c.d.wav" },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree state ("state");
        tw::AmpProcessor::pointStateAtUserIr (state, c.file, folder, "k-1");
        EXPECT_EQ (state.getProperty ("cab_ir_name").toString(), c.name);
        EXPECT_EQ (state.getProperty ("cab_ir_from").toString(), c.from);
        EXPECT_EQ (state.getProperty ("cab_ir_user").toString(), "k-1");
    }
}

TEST (UserIrStore, CountsAChangeOfTheInstalledResponseOnce)
{
    auto p = makeProcessor (tw::rigProduct());
    const int start = p->getCurrentIrSerial();
    auto bytes = std::make_shared<const juce::MemoryBlock> ("abc", 3);
    // Repeating a call with the same bytes and name must not raise the serial, otherwise a reader
    // that watches it would see a change where there is none. The two calls add 1 in total.
    p->setCurrentIrName (bytes, "user:x-3", nullptr);
    p->setCurrentIrName (bytes, "user:x-3", nullptr);
    EXPECT_EQ (p->getCurrentIrSerial(), start + 1);
    EXPECT_EQ (p->getCurrentIrName(), "user:x-3");
    EXPECT_EQ (p->getCurrentIrBytes(), bytes);
    // A response may have a name and no bytes. That still counts as a change and clears the bytes
    // held before.
    p->setCurrentIrName (nullptr, "factory:4", nullptr);
    EXPECT_EQ (p->getCurrentIrSerial(), start + 2);
    EXPECT_EQ (p->getCurrentIrBytes(), nullptr);
}

TEST (UserIrRelink, ABassStateTakesTheFirstUsableFileOfItsFolder)
{
    // The folder has to be in its final state before the processor is built, because the
    // constructor already searches it. The text file comes to be passed over, and a/x.aif is
    // chosen ahead of b.wav.
    bassIrs().deleteRecursively();
    writeFile (bassIrs().getChildFile ("readme.txt"), juce::MemoryBlock ("hello", 5));
    writeFile (bassIrs().getChildFile ("b.wav"), wavOf (response (1)));
    writeFile (bassIrs().getChildFile ("a/x.aif"), [] {
        juce::MemoryBlock bytes;
        {
            auto* stream = new juce::MemoryOutputStream (bytes, false);
            std::unique_ptr<juce::AudioFormatWriter> writer (juce::AiffAudioFormat().createWriterFor (stream, rate, 1, 24, {}, 0));
            const auto x = response (2);
            const float* channels[] = { x.data() };
            writer->writeFromFloatArrays (channels, 1, (int) x.size());
        }
        return bytes;
    }());

    const auto bass = statetest::bassProduct();
    auto p = makeProcessor (bass);
    // The constructor already relinked the fresh state.
    EXPECT_EQ (prop (*p, "cab_ir_from").toString(), "a/x.aif");
    EXPECT_EQ (prop (*p, "cab_ir_name").toString(), "x");
    EXPECT_NE (p->irRegistryLookup (prop (*p, "cab_ir_user").toString()), nullptr);

    // A state naming a missing IR whose file is still in the folder gets that very file.
    const auto bKey = tw::irContentKey (wavOf (response (1)));
    juce::ValueTree tree ("Workspace");
    // The first state carries the key of b.wav's content, the second a key that no file in the
    // folder has. One is nested a level deeper, so relinking has to walk the whole tree.
    juce::ValueTree missing ("state", { { "cab_ir_user", bKey } });
    juce::ValueTree unknown ("state", { { "cab_ir_user", "ffffffffffffffff-9" } });
    juce::ValueTree live ("Live");
    live.appendChild (missing, nullptr);
    tree.appendChild (live, nullptr);
    tree.appendChild (unknown, nullptr);
    p->relinkUserIrs (tree);
    // These handles share their data with the nodes inside the tree, so the edits show here. A
    // match by content loads the bytes and adds no path, while the unmatched state is pointed at
    // the first usable file.
    EXPECT_EQ (missing.getProperty ("cab_ir_user").toString(), bKey);
    EXPECT_NE (p->irRegistryLookup (bKey), nullptr);
    EXPECT_FALSE (missing.hasProperty ("cab_ir_from"));
    EXPECT_EQ (unknown.getProperty ("cab_ir_from").toString(), "a/x.aif");
}

TEST (UserIrRelink, AGuitarStateIsOnlyRepairedWithTheFileOfItsOwnContent)
{
    guitarIrs().deleteRecursively();
    const auto bytes = wavOf (response (3));
    writeFile (guitarIrs().getChildFile ("first.wav"), wavOf (response (4)));
    writeFile (guitarIrs().getChildFile ("sub/mine.wav"), bytes);
    // With a default cabinet the fresh state might already name an IR, and the next check could
    // not show that a guitar leaves its folder's files alone.
    auto p = makeProcessor (tw::test::rigWithoutDefaultCabinet());
    EXPECT_FALSE (p->getParameterTree().state.hasProperty ("cab_ir_user"));

    // No file has this key. A guitar then keeps the lost reference and its name, where a bass
    // would take first.wav instead.
    juce::ValueTree lost ("state", { { "cab_ir_user", "ffffffffffffffff-9" }, { "cab_ir_name", "Gone" } });
    p->relinkUserIrs (lost);
    EXPECT_EQ (lost.getProperty ("cab_ir_user").toString(), "ffffffffffffffff-9");
    EXPECT_EQ (lost.getProperty ("cab_ir_name").toString(), "Gone");

    const auto key = tw::irContentKey (bytes);
    // The file is found by content in a subfolder. The state keeps its own name "Mine" and does
    // not take "mine" from the file.
    juce::ValueTree found ("state", { { "cab_ir_user", key }, { "cab_ir_name", "Mine" } });
    p->relinkUserIrs (found);
    ASSERT_NE (p->irRegistryLookup (key), nullptr);
    EXPECT_EQ (*p->irRegistryLookup (key), bytes);
    EXPECT_EQ (found.getProperty ("cab_ir_name").toString(), "Mine");
}

TEST (UserIrImport, AFileBecomesTheCabinetAndAGuitarKeepsItsPathAgainstIrs)
{
    auto p = playingRig();
    const auto file = writeFile (guitarIrs().getChildFile ("Rooms/Big Room.wav"), wavOf (response (5)));
    ASSERT_TRUE (p->importUserIr (file.getFullPathName())) << p->getIrImportProblem();
    const auto key = prop (*p, "cab_ir_user").toString();
    EXPECT_EQ (key, tw::irContentKey (wavOf (response (5))));
    EXPECT_EQ (prop (*p, "cab_ir_name").toString(), "Big Room");
    EXPECT_EQ (prop (*p, "cab_ir_from").toString(), "Rooms/Big Room.wav");
    EXPECT_TRUE (p->getIrImportProblem().isEmpty());

    // The import sets the state, while the name of the installed response is checked after the
    // ticks in heard() have run.
    const auto out = heard (*p);
    EXPECT_GT (rms (out), 1e-4);
    EXPECT_EQ (p->getCurrentIrName(), "user:" + key);

    // The same file again changes nothing.
    struct Listener : juce::ValueTree::Listener
    {
        int changes = 0;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    } listener;
    // The listener is taken off again below because it is destroyed before the processor, whose
    // state would otherwise be left with a dangling pointer.
    p->getParameterTree().state.addListener (&listener);
    ASSERT_TRUE (p->importUserIr (file.getFullPathName()));
    p->getParameterTree().state.removeListener (&listener);
    EXPECT_EQ (listener.changes, 0);
}

TEST (UserIrImport, ABassProductKeepsItsPathAgainstBassIrs)
{
    // An empty folder gives the constructor nothing to relink, so the path checked below comes
    // from the import.
    bassIrs().deleteRecursively();
    const auto bass = statetest::bassProduct();
    auto p = makeProcessor (bass);
    const auto file = writeFile (bassIrs().getChildFile ("Low/one.wav"), wavOf (response (6)));
    ASSERT_TRUE (p->importUserIr (file.getFullPathName())) << p->getIrImportProblem();
    EXPECT_EQ (prop (*p, "cab_ir_from").toString(), "Low/one.wav");
}

TEST (UserIrImport, BadFilesAreRefusedInPlainWordsAndTheCabinetKeepsPlaying)
{
    auto p = playingRig();
    const auto good = writeFile (guitarIrs().getChildFile ("good.wav"), wavOf (response (7)));
    ASSERT_TRUE (p->importUserIr (good.getFullPathName()));
    // Reference output of the good cabinet, compared at the end to show that no refusal disturbed
    // the sound.
    const auto before = heard (*p);
    ASSERT_GT (rms (before), 1e-4);
    const auto keyBefore = prop (*p, "cab_ir_user").toString();

    juce::TemporaryFile dir;
    const auto base = dir.getFile();
    base.createDirectory();
    Signal withNan = response (8);
    withNan[10] = std::numeric_limits<float>::quiet_NaN();
    const auto locked = base.getChildFile ("locked");
    locked.createDirectory();
    // Without access rights the folder cannot be listed, yet the refusal must still say that the
    // path is a folder.
    chmod (locked.getFullPathName().toRawUTF8(), 0);

    struct Case
    {
        juce::String path;
        const char* says;
    };
    // Each file is meant to break one rule. The long one holds 160000 samples at 8000 Hz, which is
    // 20 seconds but about 320 kB, so its size is no reason to refuse it. The huge one is 9 MiB of
    // zeros and no audio either, and the answer must be about its size.
    const Case cases[] = {
        { writeFile (base.getChildFile ("text.wav"), juce::MemoryBlock ("just some words, not audio", 26)).getFullPathName(), "not a WAV or AIFF" },
        { writeFile (base.getChildFile ("empty.wav"), wavOf (Signal())).getFullPathName(), "no audio" },
        { writeFile (base.getChildFile ("huge.wav"), juce::MemoryBlock (9u << 20, true)).getFullPathName(), "larger than 8 MB" },
        { writeFile (base.getChildFile ("long.wav"), wavOf (Signal (20 * 8000, 0.1f), 8000.0, 16)).getFullPathName(), "longer than 5 seconds" },
        { writeFile (base.getChildFile ("nan.wav"), wavOf (withNan, rate, 32)).getFullPathName(), "not numbers" },
        { locked.getFullPathName(), "folder" },
        { base.getChildFile ("absent.wav").getFullPathName(), "does not exist" },
        { juce::String(), "No impulse-response file" },
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE (p->importUserIr (c.path)) << c.path;
        EXPECT_TRUE (p->getIrImportProblem().contains (c.says)) << c.says << " / " << p->getIrImportProblem();
        // A refused import leaves the key of the last good cabinet in the state.
        EXPECT_EQ (prop (*p, "cab_ir_user").toString(), keyBefore) << c.path;
    }
    // Restores access so that the folder can be removed later.
    chmod (locked.getFullPathName().toRawUTF8(), 0755);

    // Bytes that skip the import (a saved state's, say) are held to the same rule.
    const auto nanBytes = wavOf (withNan, rate, 32);
    // This call goes straight to the installer. The NaN must be stopped there too, as it would
    // otherwise spread through the convolution into the output.
    p->installIrBytes (nanBytes.getData(), nanBytes.getSize());

    EXPECT_LT (rmsDifference (heard (*p), before), 1e-6);
    EXPECT_TRUE (good.existsAsFile());
}

TEST (UserIrImport, AnImportedIrTravelsInsideTheSavedStateAndPlaysAfterTheFileIsGone)
{
    auto first = playingRig();
    const auto file = writeFile (guitarIrs().getChildFile ("travel.wav"), wavOf (response (9)));
    ASSERT_TRUE (first->importUserIr (file.getFullPathName()));
    const auto key = prop (*first, "cab_ir_user").toString();
    const auto played = heard (*first);
    first->timerCallback();
    const auto blob = statetest::blobOf (*first);
    // The file goes before the second processor exists, so relinking from the folder cannot supply
    // the bytes.
    file.deleteFile();

    auto second = playingRig();
    second->setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (prop (*second, "cab_ir_user").toString(), key);
    ASSERT_NE (second->irRegistryLookup (key), nullptr);
    // Compares the contents, not the pointers, as each processor is asked for its own block.
    EXPECT_EQ (*second->irRegistryLookup (key), *first->irRegistryLookup (key));
    EXPECT_LT (rmsDifference (heard (*second), played), 1e-6);
}

namespace
{
// A factory folder holding only the red giant, listed in the set file of `setName`.
juce::MemoryBlock installRedGiant (const juce::File& root, const juce::String& setName)
{
    const auto bytes = wavOf (response (11));
    writeFile (root.getChildFile ("IRs/Vertical 212/11-red-giant.wav"), bytes);
    root.getChildFile ("sets").createDirectory();
    // The set file is named after the product and lists paths relative to the factory root. The
    // variable set below applies to the whole process, so the tests that call this unset it at
    // their end, and they build their processors after it.
    root.getChildFile ("sets/" + setName + ".txt").replaceWithText ("IRs/Vertical 212/11-red-giant.wav\n");
    setenv ("TONEWELL_FACTORY_DIR", root.getFullPathName().toRawUTF8(), 1);
    return bytes;
}
} // namespace

TEST (FactoryCabinet, AChoiceWithoutItsFilePlaysTheRedGiantAndABassPlaysSilence)
{
    juce::TemporaryFile factory;
    const auto guitar = statetest::productNamed ("Factory Guitar");
    installRedGiant (factory.getFile(), "Factory Guitar");

    auto p = playingRig (guitar);
    // Choice 5 has no file in this set. The reported name still follows the choice, "factory:5",
    // while the bytes are those of the red giant.
    statetest::setPlain (*p, "cab_ir", 5.0f);
    const auto out = heard (*p);
    EXPECT_EQ (p->getCurrentIrName(), "factory:5");
    ASSERT_NE (p->getCurrentIrBytes(), nullptr);
    EXPECT_EQ (*p->getCurrentIrBytes(), wavOf (response (11)));
    EXPECT_GT (rms (out), 1e-4);

    // The same response through the user path sounds the same.
    auto q = playingRig (guitar);
    // The imported file has the same bytes as the factory one, so any audible difference would
    // come from the path taken.
    ASSERT_TRUE (q->importUserIr (writeFile (guitarIrs().getChildFile ("red.wav"), wavOf (response (11))).getFullPathName()));
    EXPECT_LT (rmsDifference (heard (*q), out), 1e-6);

    auto bass = statetest::bassProduct();
    // Without this a file left by another test would be linked by the constructor and heard in
    // place of silence.
    bassIrs().deleteRecursively();
    auto b = playingRig (bass);
    EXPECT_LT (rms (heard (*b)), 1e-9);
    EXPECT_TRUE (b->getCurrentIrName().startsWith ("factory:"));
    unsetenv ("TONEWELL_FACTORY_DIR");
}

TEST (FactoryCabinet, AnAmpStateNamingTheOldOpeningCabinetMovesToTheRedGiant)
{
    juce::TemporaryFile factory;
    auto amp = statetest::productNamed ("Factory Amp");
    // The factory returns null, so the product supplies an engine hook that yields no engine.
    amp.makeEngine = [] (tw::ProcessorFace&) -> std::unique_ptr<tw::ProductEngine> { return nullptr; };
    const auto red = installRedGiant (factory.getFile(), "Factory Amp");
    auto p = makeProcessor (amp);

    juce::ValueTree state ("state", { { "cab_ir_name", "02-dark-matter" }, { "cab_ir_from", "Vertical 212/02-dark-matter.wav" } });
    // The old name sits in a slot and again in a node inside it, which makes the migration rename
    // at both depths and not just at the top.
    juce::ValueTree slot ("slot", { { "cabinet", "02-dark-matter" } });
    slot.appendChild (juce::ValueTree ("inner", { { "cabinet", "02-dark-matter" } }), nullptr);
    state.appendChild (slot, nullptr);
    p->migrateCabState (state);

    // The state came without a user key. Migration stores the factory bytes in the registry and
    // writes their key, so the cabinet is then found like an imported one.
    const auto key = state.getProperty ("cab_ir_user").toString();
    EXPECT_EQ (key, tw::irContentKey (red));
    ASSERT_NE (p->irRegistryLookup (key), nullptr);
    EXPECT_EQ (state.getProperty ("cab_ir_name").toString(), "11-red-giant");
    EXPECT_EQ (state.getProperty ("cab_ir_from").toString(), "Vertical 212/11-red-giant.wav");
    EXPECT_EQ (slot.getProperty ("cabinet").toString(), "11-red-giant");
    EXPECT_EQ (slot.getChild (0).getProperty ("cabinet").toString(), "11-red-giant");
    unsetenv ("TONEWELL_FACTORY_DIR");
}

namespace
{
juce::String defaultStateText()
{
    return "cabir = 1\nbox = \"2x12-open\"\nback = \"half\"\n";
}

juce::String unreadableText()
{
    // The bracket is never closed, so the text cannot be parsed.
    return "box = [ this is not a cabinet";
}
} // namespace

TEST (DefaultCabinet, AProductWithADrawnCabinetStartsWithItAndAnUnreadableTextChangesNothing)
{
    auto drawn = statetest::productNamed ("Drawn Default");
    drawn.defaultCabText = defaultStateText;
    auto p = makeProcessor (drawn);
    // The name, taken from the text's box entry, is there as soon as the constructor returns. The
    // key follows when the response has been built.
    EXPECT_EQ (prop (*p, "cab_ir_name").toString(), "2x12-open");

    const auto limit = juce::Time::getMillisecondCounter() + 60000;
    // The result arrives through the message loop, so the loop is run in steps of 5 ms until the
    // key appears. The limit of 60 seconds turns a build that never ends into a failed check
    // instead of a hang.
    while (prop (*p, "cab_ir_user").toString().isEmpty() && juce::Time::getMillisecondCounter() < limit)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    const auto key = prop (*p, "cab_ir_user").toString();
    ASSERT_TRUE (key.isNotEmpty());
    EXPECT_NE (p->irRegistryLookup (key), nullptr);

    // A second processor finds the build in the process's cache and adopts it at once.
    auto q = makeProcessor (drawn);
    // No message loop runs between building this processor and reading its key, so the key has to
    // be set during construction.
    EXPECT_EQ (prop (*q, "cab_ir_user").toString(), key);

    auto broken = statetest::productNamed ("Drawn Broken");
    broken.defaultCabText = unreadableText;
    auto r = makeProcessor (broken);
    juce::ValueTree tree ("state", { { "cab_ir_user", "k-1" }, { "cab_ir_name", "Mine" } });
    // The call reports failure and must leave the cabinet already in the tree untouched, not half
    // replaced.
    EXPECT_FALSE (r->applyDefaultCabinet (tree));
    EXPECT_EQ (tree.getProperty ("cab_ir_user").toString(), "k-1");
    EXPECT_EQ (tree.getProperty ("cab_ir_name").toString(), "Mine");
    EXPECT_FALSE (prop (*r, "cab_ir_from").isString());
}
