// The rig's preset files through the processor: the written text, saving over an old file,
// loading back the same sound as one undo step, refusing damaged files without touching
// what plays, the reset, the listing order and the embedded impulse responses.
#include "HostileTexts.h"
#include "panels/RigPresets.h"

#include "processor/AmpProcessor.h"
#include "processor/IrContentKey.h"
#include "processor/ParameterLayout.h"
#include "processor/Product.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <deque>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw = tonewell;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// The rig without the drawn cabinet it builds in the background, so nothing changes the
// sound behind a test's back.
const tw::Product& quietRig()
{
    // Built on first use and kept for the rest of the program, so the reference handed out stays
    // valid for every processor made from it.
    static const tw::Product product = [] {
        tw::Product p = tw::rigProduct();
        p.defaultCabText = nullptr;
        return p;
    }();
    return product;
}

const tw::Product& bassRig()
{
    static const tw::Product product = [] {
        tw::Product p = quietRig();
        p.name = "Preset Test Bass";
        p.isBass = 1;
        p.extendLayout = nullptr;
        return p;
    }();
    return product;
}

// JUCE reads the wrapper type while the AudioProcessor is being constructed, so it is set just
// before and put back just after. Left in place, it would also mark processors created elsewhere.
std::unique_ptr<tw::AmpProcessor> makeRig (const tw::Product& product = quietRig())
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<tw::AmpProcessor> (product);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return p;
}

// Reads the value in the parameter's own units, for example dB. setPlain() is its counterpart and
// converts to 0 to 1, because setValueNotifyingHost expects a normalised value.
float plain (tw::AmpProcessor& p, const char* id)
{
    return p.getParameterTree().getRawParameterValue (id)->load();
}

void setPlain (tw::AmpProcessor& p, const char* id, float value)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The whole parameter state as one line of XML. Tests compare two of these strings to show that
// nothing at all has changed, not just one parameter.
juce::String stateText (tw::AmpProcessor& p)
{
    return p.getParameterTree().copyState().toXmlString (juce::XmlElement::TextFormat().singleLine());
}

// A mono 24-bit WAV of a falling exponential that starts at 0.5. With decay 5 the last sample is
// near 0.5 * e^-5, about 0.0034.
juce::MemoryBlock wavOf (int n, float decay)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t> (i)] = 0.5f * std::exp (-decay * static_cast<float> (i) / static_cast<float> (n));
    juce::MemoryBlock bytes;
    {
        // The writer takes ownership of the stream. Both have to be gone before bytes is returned,
        // since the WAV header is completed and the block trimmed to its final size as they are
        // destroyed; the inner scope sees to that.
        auto* stream = new juce::MemoryOutputStream (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, rate, 1, 24, {}, 0));
        const float* channels[] = { x.data() };
        writer->writeFromFloatArrays (channels, 1, n);
    }
    return bytes;
}

// The left output of a sine at 220 Hz through the whole rig, after a second to settle.
std::vector<float> heard (tw::AmpProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    std::vector<float> out;
    // Counting starts at zero on every call, so two calls feed exactly the same input and their
    // outputs can be compared sample by sample.
    long n = 0;
    // 96000 / 512 gives 187 blocks. Recording begins at block 93, so 94 blocks, or 48128 samples,
    // are returned.
    for (int b = 0; b < 2 * static_cast<int> (rate) / block; ++b)
    {
        for (int i = 0; i < block; ++i, ++n)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, 0.25f * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * static_cast<double> (n) / rate));
        p.processBlock (buffer, midi);
        // The timer is run by hand every 8 blocks, about 85 ms of audio, so the work the processor
        // does there goes on while the test thread renders.
        if (b % 8 == 0)
            p.timerCallback();
        if (b >= static_cast<int> (rate) / block)
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    return out;
}

// Needs at least one sample, as the sum is divided by the size. The small constant makes silence
// -300 dB rather than minus infinity.
double rmsDb (const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += static_cast<double> (v) * v;
    return 10.0 * std::log10 (sum / static_cast<double> (x.size()) + 1e-30);
}

struct RigPresetsTest : ::testing::Test
{
    void SetUp() override
    {
        processor = makeRig();
        // Files left by an earlier run would upset the listing and the file counts, so every test
        // starts without a preset folder.
        presets().store().folder().deleteRecursively();
    }
    void TearDown() override
    {
        // A test that ends early may leave the folder read-only, and then its files could not be
        // deleted.
        folder().setReadOnly (false, true);
        presets().store().folder().deleteRecursively();
    }

    // A new object on every call: the presets are on disk and the sound is in the processor, so
    // nothing is lost between calls. A test that asks about the last load has to keep one object,
    // as the bass test does.
    tw::RigPresets presets() { return tw::RigPresets (*processor); }
    juce::File folder() { return presets().store().folder(); }
    juce::File fileOf (const juce::String& name) { return presets().store().fileFor (name); }

    std::unique_ptr<tw::AmpProcessor> processor;
};

TEST_F (RigPresetsTest, TheFileIsUtf8XmlWithCrLfWrappedAttributesAndTheProductTags)
{
    // The choices the processor keeps beside the parameters make the root's attributes
    // longer than a line.
    processor->getParameterTree().state.setProperty ("cab_ir_name", "Big Room", nullptr);
    processor->getParameterTree().state.setProperty ("cab_ir_from", "Rooms/Big Room.wav", nullptr);
    ASSERT_TRUE (presets().write ("Clean"));
    const auto file = fileOf ("Clean");
    EXPECT_EQ (file.getFileName(), "Clean.tonewell");

    juce::MemoryBlock bytes;
    // Read as raw bytes, because loadFileAsString would strip a byte-order mark and the check for
    // it could not fail.
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize()));
    EXPECT_NE (static_cast<unsigned char> (bytes[0]), 0xef) << "no byte-order mark";
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<state "));
    EXPECT_TRUE (text.endsWith ("</state>\r\n"));

    juce::StringArray lines;
    // Splitting at the line feed leaves the carriage return at the end of each piece.
    // removeEmptyStrings also drops whitespace-only pieces, so the blank line after the
    // declaration goes and the root element is lines[1].
    lines.addTokens (text, "\n", {});
    lines.removeEmptyStrings();
    for (const auto& line : lines)
        EXPECT_TRUE (line.endsWith ("\r")) << "a line without CR: " << line;

    // The root's attributes are broken onto further lines, indented under the first.
    EXPECT_TRUE (lines[1].startsWith ("<state ")) << lines[1];
    // Seven spaces, the width of "<state ", line the wrapped attributes up under the first one.
    EXPECT_TRUE (lines[2].startsWith ("       ")) << text.substring (0, 300);
    EXPECT_TRUE (text.contains (" product=\"Tonewell\"")) << "the rig's product name";
    EXPECT_TRUE (text.contains (" chain=\"guitar\""));
    EXPECT_TRUE (text.contains ("\r\n  <PARAM id=\""));
    EXPECT_FALSE (text.contains ("EmbeddedIRs")) << "no user response, nothing embedded";
}

TEST_F (RigPresetsTest, ASavedPresetBringsBackTheSameSoundAndStateAsOneUndoStep)
{
    // Only the trims in the path: what the trim does is all that is heard.
    for (const char* off : { "gate_on", "comp_on", "drive_on", "preamp_on", "delay_on", "reverb_on", "limiter_on", "cab_on" })
        if (processor->getParameterTree().getParameter (off) != nullptr)
            setPlain (*processor, off, 0.0f);
    processor->prepareToPlay (rate, block);
    setPlain (*processor, "out_trim", 0.0f);
    const auto saved = heard (*processor);
    const auto savedState = stateText (*processor);
    ASSERT_TRUE (presets().write ("Crunch"));
    EXPECT_FALSE (processor->getWorkspace().isModified()) << "the saved-change mark follows a write";

    setPlain (*processor, "out_trim", -12.0f);
    // Committing turns the trim change into its own step. The load then adds exactly one more, and
    // a single undo lands on -12 dB rather than on the saved 0 dB.
    processor->getWorkspace().commit();
    const auto changed = heard (*processor);
    ASSERT_LT (rmsDb (changed), rmsDb (saved) - 10.0) << "the trim is heard";

    auto& slot = processor->getWorkspace().activeSlot();
    const auto undoBefore = slot.undo.size();
    // An empty string means the preset was loaded; otherwise load returns the message for the
    // user.
    ASSERT_EQ (presets().load ("Crunch"), "");
    EXPECT_FLOAT_EQ (plain (*processor, "out_trim"), 0.0f);
    EXPECT_EQ (stateText (*processor), savedState);
    ASSERT_EQ (slot.undo.size(), undoBefore + 1);
    EXPECT_EQ (slot.undo.back().label, "Load Crunch");

    const auto again = heard (*processor);
    // The level alone would miss a change of phase or shape, so the largest difference between
    // single samples is checked as well.
    EXPECT_NEAR (rmsDb (again), rmsDb (saved), 0.05);
    float worst = 0.0f;
    for (size_t i = 0; i < saved.size(); ++i)
        worst = std::max (worst, std::abs (again[i] - saved[i]));
    EXPECT_LT (worst, 1e-4f) << "the loaded preset plays what was saved";

    processor->getWorkspace().undo();
    EXPECT_FLOAT_EQ (plain (*processor, "out_trim"), -12.0f) << "undo goes back to before the load";
}

TEST_F (RigPresetsTest, SavingOverAPresetReplacesItWhole)
{
    setPlain (*processor, "out_trim", 3.0f);
    ASSERT_TRUE (presets().write ("Lead"));
    setPlain (*processor, "out_trim", -6.0f);
    ASSERT_TRUE (presets().write ("Lead"));
    EXPECT_EQ (presets().list(), juce::StringArray ("Lead")) << "no temporary file left beside it";
    // The "*" pattern also finds hidden files, which list() leaves out, so a forgotten temporary
    // file would be counted here.
    EXPECT_EQ (folder().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
    EXPECT_TRUE (fileOf ("Lead").loadFileAsString().contains ("id=\"out_trim\" value=\"-6.0\""));
}

TEST_F (RigPresetsTest, AFailedWriteKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    setPlain (*processor, "out_trim", 3.0f);
    ASSERT_TRUE (presets().write ("Lead"));
    const auto before = fileOf ("Lead").loadFileAsString();
    // The write above cleared the modified mark. Raising the count sets it again, so the last
    // check can tell whether a failed write clears it by mistake.
    processor->getWorkspace().changeCount += 1; // something changed since the save

    // Only the directory loses its write permission; Lead itself stays writable. What is blocked
    // is creating or renaming entries, so the save fails before the old file is touched.
    ASSERT_TRUE (folder().setReadOnly (true));
    setPlain (*processor, "out_trim", -6.0f);
    EXPECT_FALSE (presets().write ("Lead"));
    EXPECT_FALSE (presets().write ("Other"));
    folder().setReadOnly (false);

    EXPECT_EQ (fileOf ("Lead").loadFileAsString(), before);
    EXPECT_FALSE (fileOf ("Other").exists());
    EXPECT_TRUE (processor->getWorkspace().isModified()) << "a failed write is no save";
}

TEST_F (RigPresetsTest, AWriteCutShortByAFullDiskKeepsTheOldFile)
{
    ASSERT_TRUE (presets().write ("Lead"));
    const auto before = fileOf ("Lead").loadFileAsString();
    // The file has to be longer than the 2048 byte limit set below, or the write would simply
    // succeed.
    ASSERT_GT (before.length(), 3000);

    // A file size limit stands in for a full disk: writes stop part way.
    rlimit old {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &old), 0);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write call returns an error instead, as it does on a full disk.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 2048;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    setPlain (*processor, "out_trim", -6.0f);
    const bool written = presets().write ("Lead");
    // The limit holds for the whole process, so it is lifted before any check can write output or
    // leave the test.
    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_FALSE (written);
    EXPECT_EQ (fileOf ("Lead").loadFileAsString(), before);
    EXPECT_EQ (folder().findChildFiles (juce::File::findFiles, false, "*").size(), 1) << "the cut-off copy is gone";
}

TEST_F (RigPresetsTest, DamagedPresetsAreRefusedInPlainWordsAndNothingChanges)
{
    ASSERT_TRUE (presets().write ("Good"));
    const auto good = fileOf ("Good").loadFileAsString();

    juce::String deep;
    // The 200 elements are never closed, yet the expected message speaks of depth, so the depth
    // check has to come before the complaint about missing end tags.
    for (int i = 0; i < 200; ++i)
        deep << "<a>";
    const auto bigIr = juce::MemoryBlock (9 * 1024 * 1024, true);
    // Puts the embedded responses just before the closing root tag of a good preset, so the
    // response is the one thing wrong with the file.
    const auto withIr = [&good] (const juce::MemoryBlock& ir, int copies = 1) {
        juce::String irs;
        for (int i = 0; i < copies; ++i)
            irs << "    <IR base64:data=\"" << ir.toBase64Encoding() << "\"/>\r\n";
        return good.replace ("</state>", "  <EmbeddedIRs>\r\n" + irs + "  </EmbeddedIRs>\r\n</state>");
    };

    // Each name serves as the file name and as the first line of the message; says is a part of
    // the message that tells this refusal from the others.
    const struct
    {
        const char* name;
        juce::String text;
        const char* says;
    } cases[] = {
        { "Cut Short", good.substring (0, good.length() / 2), "damaged" },
        { "Not Xml", "just some words", "damaged" },
        { "Bass One", good.replace ("chain=\"guitar\"", "chain=\"bass\""), "a bass amp's." },
        { "Newer", "<?xml version=\"1.0\"?>\r\n<Workspace schema=\"7\"><Live/></Workspace>\r\n", "newer version" },
        { "Too Deep", "<state>" + deep + "</state>", "nests its elements far deeper" },
        { "Huge Ir", withIr (bigIr), "larger than 8 MB" },
        { "Bad Ir", withIr (juce::MemoryBlock ("not a wave file at all", 22)), "impulse response cannot be used" },
        { "Many Irs", withIr (wavOf (600, 4.0f), tw::RigPresets::maxEmbeddedIrs + 1), "more impulse responses" },
    };

    setPlain (*processor, "out_trim", 5.0f);
    // With the edit committed beforehand, the history size is steady, and any step a refused load
    // adds would show.
    processor->getWorkspace().commit();
    const auto live = stateText (*processor);
    const auto history = processor->getWorkspace().activeSlot().undo.size();
    for (const auto& c : cases)
    {
        ASSERT_TRUE (fileOf (c.name).replaceWithText (c.text));
        auto p = presets();
        const auto message = p.load (c.name);
        EXPECT_TRUE (message.startsWith (juce::String (c.name) + "\n\n")) << c.name << ": " << message;
        EXPECT_TRUE (message.contains (c.says)) << c.name << ": " << message;
        EXPECT_EQ (stateText (*processor), live) << c.name;
        EXPECT_EQ (processor->getWorkspace().activeSlot().undo.size(), history) << c.name;
    }
    for (const auto& reproducer : hostile::xmlStates())
    {
        // Written as bytes, with no text encoding in between, so the loader meets the input
        // exactly as given.
        ASSERT_TRUE (fileOf ("Hostile").replaceWithData (reproducer.bytes.data(), reproducer.bytes.size()));
        const auto message = presets().load ("Hostile");
        EXPECT_TRUE (message.contains ("damaged")) << reproducer.what << ": " << message;
        EXPECT_EQ (stateText (*processor), live) << reproducer.what;
        EXPECT_EQ (processor->getWorkspace().activeSlot().undo.size(), history) << reproducer.what;
    }
    EXPECT_TRUE (presets().load ("Missing").contains ("gone"));
    EXPECT_FLOAT_EQ (plain (*processor, "out_trim"), 5.0f);
}

TEST_F (RigPresetsTest, APresetOfAnotherGuitarProductLoadsAndABassRigTakesOnlyBassPresets)
{
    setPlain (*processor, "out_trim", 4.0f);
    ASSERT_TRUE (presets().write ("Borrowed"));
    const auto text = fileOf ("Borrowed").loadFileAsString();
    // Only the product name is changed. The chain tag stays "guitar", and that tag decides whether
    // the rig accepts the preset.
    ASSERT_TRUE (fileOf ("Borrowed").replaceWithText (text.replace ("product=\"Tonewell\"", "product=\"Some Other Amp\"")));
    setPlain (*processor, "out_trim", 0.0f);
    EXPECT_EQ (presets().load ("Borrowed"), "");
    EXPECT_FLOAT_EQ (plain (*processor, "out_trim"), 4.0f);

    auto bass = makeRig (bassRig());
    tw::RigPresets bassPresets (*bass);
    // Without a chain tag the file counts as a guitar amp's, so the bass rig has to refuse it, and
    // say so, rather than let it pass as unknown.
    ASSERT_TRUE (bassPresets.store().fileFor ("Untagged").replaceWithText (text.replace (" chain=\"guitar\"", "")));
    const auto message = bassPresets.load ("Untagged");
    EXPECT_EQ (message, "Untagged\n\nThis preset is another amp's: a guitar amp's.");
    EXPECT_TRUE (bassPresets.lastRefusalWasChain());
    // TearDown goes through the rig's processor, so the bass product's folder is removed here.
    bassPresets.store().folder().deleteRecursively();
}

TEST_F (RigPresetsTest, NamesAreListedInNaturalOrderWithoutRegardToCase)
{
    // The content is no preset at all: listing goes by file names and does not open the files.
    for (const char* name : { "Lead 10", "lead 2", "b", "A", "Lead 2x" })
        ASSERT_TRUE (fileOf (name).replaceWithText ("x"));
    // None of the next three may be listed: a wrong extension, a directory with the right one, and
    // a hidden temporary file.
    folder().getChildFile ("Not a preset.txt").replaceWithText ("x");
    folder().getChildFile ("Folder.tonewell").createDirectory();
    folder().getChildFile (".Lead_temp5f3a.tonewell").replaceWithText ("x"); // left by a save cut off by a crash
    // Numbers compare by value, so 2 comes before 10, where plain text order would put "Lead 10"
    // first. "Lead 2x" follows "lead 2" as the longer name.
    EXPECT_EQ (presets().list(), juce::StringArray ({ "A", "b", "lead 2", "Lead 2x", "Lead 10" }));
}

TEST_F (RigPresetsTest, RenameAndDeleteMoveOnlyFiles)
{
    ASSERT_TRUE (presets().write ("One"));
    ASSERT_TRUE (presets().write ("Two"));
    const auto live = stateText (*processor);
    EXPECT_FALSE (presets().rename ("One", "Two")) << "a taken name";
    EXPECT_FALSE (presets().rename ("One", "   ")) << "a blank name";
    EXPECT_FALSE (presets().rename ("Gone", "Three"));
    // The spaces around the new name are trimmed, so the preset is listed as "Three".
    EXPECT_TRUE (presets().rename ("One", "  Three "));
    EXPECT_EQ (presets().list(), juce::StringArray ({ "Three", "Two" }));

    EXPECT_TRUE (presets().remove ("Two"));
    EXPECT_TRUE (presets().remove ("Two")) << "a missing file is no error";
    EXPECT_EQ (presets().list(), juce::StringArray ("Three"));
    EXPECT_EQ (stateText (*processor), live);
}

TEST_F (RigPresetsTest, ResetGivesEveryParameterItsDefaultAndDropsTheChoices)
{
    setPlain (*processor, "out_trim", 7.0f);
    setPlain (*processor, "delay_mix", 40.0f);
    // A ValueTree is a handle to shared data, so setting properties on this copy changes the
    // processor's own state.
    auto state = processor->getParameterTree().state;
    state.setProperty ("cab_ir_user", "1234-5", nullptr);
    state.setProperty ("cab_ir_name", "Gone", nullptr);
    state.setProperty ("preamp_meas2_pos", "7", nullptr);
    state.setProperty ("keep_me", "yes", nullptr);
    processor->getWorkspace().commit();

    presets().resetToDefault();
    for (auto* parameter : processor->getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            // Both sides are normalised values, so one tolerance fits every parameter whatever its
            // unit.
            EXPECT_NEAR (ranged->getValue(), tw::params::defaultFor (*ranged, processor->getDefaultDeviceIndex()), 1e-4f)
                << ranged->getParameterID();
        }
    }
    // Fetched again after the reset, because the earlier handle would still point to the old tree
    // if the state had been replaced.
    const auto after = processor->getParameterTree().state;
    for (const char* key : { "cab_ir_user", "cab_ir_name", "preamp_meas2_pos" })
        EXPECT_FALSE (after.hasProperty (key)) << key;
    // A property the reset does not know as a choice has to survive.
    EXPECT_EQ (after.getProperty ("keep_me").toString(), "yes");
    EXPECT_EQ (processor->getWorkspace().activeSlot().undo.back().label, "Reset to default");
}

TEST_F (RigPresetsTest, AUserResponseTravelsInsideThePreset)
{
    const auto ir = wavOf (2400, 5.0f);
    const auto key = tw::irContentKey (ir);
    const auto irFile = juce::File::createTempFile (".wav");
    ASSERT_TRUE (irFile.replaceWithData (ir.getData(), ir.getSize()));
    ASSERT_TRUE (processor->importUserIr (irFile.getFullPathName())) << processor->getIrImportProblem();
    // With the source file gone, the preset can get the response only from what the processor kept
    // at import.
    irFile.deleteFile();
    ASSERT_TRUE (presets().write ("Room"));
    const auto text = fileOf ("Room").loadFileAsString();
    // JUCE's base64 text begins with the number of bytes and a dot, so the size of the WAV can be
    // checked without decoding.
    EXPECT_TRUE (text.contains ("<EmbeddedIRs>\r\n    <IR base64:data=\"" + juce::String (ir.getSize()) + "."));

    // Another machine: a processor that never saw the response.
    processor.reset();
    processor = makeRig();
    // Without this check a response already in the registry would let the test pass even if the
    // preset carried nothing.
    ASSERT_EQ (processor->irRegistryLookup (key), nullptr);
    ASSERT_EQ (presets().load ("Room"), "");
    const auto* stored = processor->irRegistryLookup (key);
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (*stored, ir);
    EXPECT_EQ (processor->getParameterTree().state.getProperty ("cab_ir_user").toString(), key);
    // The loaded state keeps the key but not the embedded bytes, which now live in the registry.
    EXPECT_FALSE (processor->getParameterTree().state.getChildWithName ("EmbeddedIRs").isValid());
}
} // namespace
