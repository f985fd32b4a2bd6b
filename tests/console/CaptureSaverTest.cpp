// Saving the capture that sounds as a plain .nam file: the clock-time name, which capture
// of the pair is taken, QORB unpacking, and the dialog's reply with the remembered folder.
#include "AmpFixture.h"
#include "RecordedSeams.h"
#include "appkit/SettingsStore.h"
#include "console/CaptureName.h"
#include "console/CaptureSaver.h"
#include "devices/CapturedBlock.h"
#include "devices/QorbReader.h"
#include "products/BundleConstants.h"
#include "products/MossdenProduct.h"
#include "products/QorbWriter.h"

namespace
{
using namespace amps_test;
using console_test::RecordedSeams;
using tonewell::face::CaptureSaver;
namespace captureName = tonewell::face::captureName;

// Builds a capture record with or without a Gain label. A null gain leaves the setting out
// altogether, which is a different case from an empty label.
vardo::rigplayer::Capture record (const char* file, const char* gain, double inputDb = 0.0)
{
    vardo::rigplayer::Capture c;
    c.file = file;
    if (gain != nullptr)
        c.settings["Gain"] = gain;
    c.inputDb = inputDb;
    return c;
}

// The label is measured from the middle of the span: 12 + (value - 150) / 30, kept on a
// twelve-hour dial. 300 gives 17, shown as 5; 0 gives 7; 165 gives 12.5, shown as 12h30.
TEST (CaptureName, TheKnobPositionIsAClockTime)
{
    // Span 300: the middle (150) is 12 o'clock, 30 units an hour.
    const struct
    {
        const char* label;
        const char* suffix;
    } labels[] = { { "300", "-5h" }, { "150", "-12h" }, { "0", "-7h" }, { "165", "-12h30" } };
    for (const auto& l : labels)
        EXPECT_EQ (captureName::clockSuffix (captureName::clockHours ({ record ("a.nam", l.label) }, "a.nam", "Gain", 300)), l.suffix)
            << l.label;

    // Minutes are rounded, padded to two digits and left out when they are zero: 0.0833 * 60 =
    // 4.998 becomes 05. An hour below one is written as 12, so 0.25 is 12h15. Exactly 0.0 stands
    // for an unknown position and gives no suffix.
    const struct
    {
        double hours;
        const char* suffix;
    } clock[] = { { 2.5, "-2h30" }, { 12.0, "-12h" }, { 0.25, "-12h15" }, { 9.0833, "-9h05" }, { 0.0, "" } };
    for (const auto& c : clock)
        EXPECT_EQ (captureName::clockSuffix (c.hours), c.suffix) << c.hours;
}

// A record places the knob when it is for the same file, has an input level of 0 dB and carries an
// unsigned plain number. Others are passed over in favour of a later one, and if none qualifies
// the suffix is empty. "-30" and "1e2" do not count as plain numbers.
TEST (CaptureName, OnlyAPlainNumberAtZeroDecibelsPlacesTheKnob)
{
    const struct
    {
        const char* what;
        std::vector<vardo::rigplayer::Capture> records;
        // The span of the knob's sweep in label units. With 0 there is no scale to place a label
        // on, so even "300" gives no time.
        int span;
        const char* suffix;
    } cases[] = {
        { "letters, then a number", { record ("a.nam", "x3"), record ("a.nam", "300") }, 300, "-5h" },
        { "empty label skipped", { record ("a.nam", ""), record ("a.nam", "0") }, 300, "-7h" },
        { "louder input skipped", { record ("a.nam", "300", 3.0), record ("a.nam", "0") }, 300, "-7h" },
        { "another file's label", { record ("b.nam", "300"), record ("a.nam", "0") }, 300, "-7h" },
        { "no label at all", { record ("a.nam", nullptr) }, 300, "" },
        { "only unusable labels", { record ("a.nam", "-30"), record ("a.nam", "1e2") }, 300, "" },
        { "no span", { record ("a.nam", "300") }, 0, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (captureName::clockSuffix (captureName::clockHours (c.records, "a.nam", "Gain", c.span)), c.suffix) << c.what;

    // The last extension alone is cut, so the "2.5" in the capture's name survives.
    EXPECT_EQ (captureName::fileName ("MossdenAmp", "Crunch 2.5.nam", 2.5), "MossdenAmp-NamA2-Crunch 2.5-2h30.nam");
    // Characters that are not allowed in file names are removed, and hours of 0.0 add no suffix.
    EXPECT_EQ (captureName::fileName ("MossdenAmp", "Lead?:*.nam", 0.0), "MossdenAmp-NamA2-Lead.nam");
    EXPECT_EQ (captureName::fileName ("MossdenAmp", "plain", 12.0), "MossdenAmp-NamA2-plain-12h.nam");
}

// A folder pack on disk: a plain capture, one stored as QORB and one that does not unpack.
struct CapturePack : ::testing::Test
{
    void SetUp() override
    {
        // A random number in the name keeps runs from sharing a folder, which TearDown deletes.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("capture-pack-" + juce::String (juce::Random().nextInt64()));
        folder.createDirectory();
        folder.getChildFile ("Crunch 2.5.nam").replaceWithText (model);
        const auto packed = qorb::pack (model.toRawUTF8(), model.getNumBytesAsUTF8(), {});
        ASSERT_FALSE (packed.empty());
        folder.getChildFile ("Lead.qorb").replaceWithData (packed.data(), packed.size());
        // The first 16 bytes of a good container: the file exists and can be read, but unpacking
        // it fails.
        folder.getChildFile ("Bad.qorb").replaceWithData (packed.data(), 16);
        // Records 0 and 1 carry labels that cannot place the knob: "x3" is not a number, and the
        // other has 3 dB of input. Records 2 and 3 name the same two files with usable labels, 150
        // and 0, which give 12h and 7h. Record 4 does not unpack and record 5 has no file on disk.
        folder.getChildFile ("rig.json").replaceWithText (R"({"format":"toneset","rig_id":"crunchbox","name":"Crunch Box","chain":[{"kind":"nam",)"
                                                          R"("controls":[{"name":"Gain","role":"gain","sweep":300,"values":["0","150","300"]}],"files":[)"
                                                          R"({"file":"Crunch 2.5.nam","settings":{"Gain":"x3"}},)"
                                                          R"({"file":"Lead.qorb","settings":{"Gain":"300"},"input_db":3},)"
                                                          R"({"file":"Crunch 2.5.nam","settings":{"Gain":"150"}},)"
                                                          R"({"file":"Lead.qorb","settings":{"Gain":"0"}},)"
                                                          R"({"file":"Bad.qorb","settings":{"Gain":"30"}},)"
                                                          R"({"file":"Missing.nam","settings":{"Gain":"60"}}]}]})");
        juce::String refusal;
        // The reason for a refused pack is streamed into the failure message. A fatal failure in
        // SetUp also keeps the test body from running.
        ASSERT_TRUE (tonewell::device::DeviceLibrary::readPack (folder, pack, refusal)) << refusal;
        ASSERT_FALSE (pack.rigFile.chain.empty());
    }
    void TearDown() override { folder.deleteRecursively(); }

    // The pack playing records first and second, blended by blend.
    CaptureSaver::Source source (int first, int second, double blend) const
    {
        CaptureSaver::Source s;
        s.packs.add (pack);
        s.selectedPack = 0;
        s.rigLoaded = true;
        s.records = pack.rigFile.chain.front().captures.captures;
        s.first = first;
        s.second = second;
        s.blend = blend;
        s.sweepName = "Gain";
        s.sweepSpan = 300;
        return s;
    }

    // Gives the expected bytes by unpacking the file directly. Comparing with this rather than
    // with model means the test does not depend on the container keeping the text byte for byte.
    juce::MemoryBlock unpackedLead() const
    {
        const auto bytes = folder.getChildFile ("Lead.qorb");
        juce::MemoryBlock packed;
        bytes.loadFileAsData (packed);
        const auto text = qorb::unpack (packed.getData(), packed.getSize(), CaptureSaver::maxUnpackedBytes);
        return juce::MemoryBlock (text.data(), text.size());
    }

    // Initialised with the object, so the text is ready when SetUp writes it once as a plain file
    // and once packed.
    const juce::String model { R"({"version":"0.5.4","architecture":"Linear","config":{"receptive_field":2,"bias":false},"weights":[0.5,0.25]})" };
    juce::File folder;
    tonewell::device::DeviceLibrary::Pack pack;
};

TEST_F (CapturePack, TheBlendPicksTheCaptureAndQorbIsUnpacked)
{
    juce::MemoryBlock plain;
    folder.getChildFile ("Crunch 2.5.nam").loadFileAsData (plain);
    const auto lead = unpackedLead();
    // An empty block would make the comparisons below meaningless, so the test stops here if
    // unpacking gave nothing.
    ASSERT_FALSE (lead.isEmpty());
    EXPECT_TRUE (lead.toString().startsWith ("{")); // plain JSON, not a container

    const struct
    {
        double blend;
        const char* name;
        // Points at plain or lead, both of which are filled before the table and outlive it.
        const juce::MemoryBlock* bytes;
    } cases[] = {
        { 0.0, "MossdenAmp-NamA2-Crunch 2.5-12h.nam", &plain },
        { 0.5, "MossdenAmp-NamA2-Crunch 2.5-12h.nam", &plain },
        { 0.51, "MossdenAmp-NamA2-Lead-7h.nam", &lead },
        { 1.0, "MossdenAmp-NamA2-Lead-7h.nam", &lead },
    };
    for (const auto& c : cases)
    {
        const auto picked = CaptureSaver::pick (source (2, 3, c.blend), "MossdenAmp");
        // Must be a fatal check, because the lines below dereference the optional.
        ASSERT_TRUE (picked.has_value()) << c.blend;
        EXPECT_EQ (picked->name, c.name) << c.blend;
        EXPECT_EQ (picked->bytes, *c.bytes) << c.blend;
    }
}

// Each changed source differs in one field from one that can be saved, so a refusal can be put
// down to that field. The cases with a bad record use it for both halves of the pair, leaving no
// good capture for the blend to pick.
TEST_F (CapturePack, NothingIsOfferedWithoutACaptureToSave)
{
    auto noRig = source (2, 3, 0.0);
    noRig.rigLoaded = false;
    auto noPacks = source (2, 3, 0.0);
    noPacks.packs.clear();
    auto otherSelection = source (2, 3, 0.0);
    otherSelection.selectedPack = 7; // outside: the first pack
    // A selection of -1 is treated like one outside the list: the first pack is used and the
    // capture is still offered.
    auto noSelection = source (2, 3, 0.0);
    noSelection.selectedPack = -1;

    const struct
    {
        const char* what;
        CaptureSaver::Source source;
        bool offered;
    } cases[] = {
        { "no rig", noRig, false },          { "no packs", noPacks, false },          { "no pair", source (-1, -1, 0.0), false },
        { "record beyond", source (6, 6, 0.0), false }, { "container cut short", source (4, 4, 0.0), false },
        { "file missing", source (5, 5, 0.0), false }, { "selection outside", otherSelection, true }, { "no selection", noSelection, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CaptureSaver::pick (c.source, "MossdenAmp").has_value(), c.offered) << c.what;
}

// The saver on an amp whose captured block plays the pack.
struct CaptureSaving : CapturePack
{
    void SetUp() override
    {
        // Comes first because it reads the pack that is put into the processor's block below.
        CapturePack::SetUp();
        writePacksFor ("MossdenAmp", tonewell::mossden::channels());
        processor = makeProcessor (tonewell::mossden::product());
        auto& block = processor->getCapturedBlock();
        // Whatever packs the processor found are dropped, so that index 0 is the test's pack.
        block.packs.clearQuick();
        block.packs.add (pack);
        block.selectedIndex = 0;
        block.player.rig = pack.rigFile.chain.front();
        block.player.rigLoaded = true;
        block.player.sweepName = "Gain";
        // The same name and span as in source(), so the clock times match those of the plain pick
        // tests.
        block.player.sweepSteps = 300;
        play (2, 3, 0.2);
        // Settings are kept per product and not per test. A folder remembered by an earlier test
        // would otherwise become the proposed one.
        settings().modify ([] (juce::var& object) {
            if (auto* o = object.getDynamicObject())
                o->removeProperty (tonewell::keys::capture_folder);
        });
        // Made last, once the block plays the pack. The recorded seams take the place of real
        // dialogs and warnings and let a test give the reply itself.
        saver = std::make_unique<CaptureSaver> (*processor, seen.seams());
    }

    // Changes what sounds by writing the player's pair directly; the saver reads it at the next
    // save.
    void play (int first, int second, double blend)
    {
        auto& pair = processor->getCapturedBlock().player.pair;
        pair.captureA = first;
        pair.captureB = second;
        pair.mix = blend;
    }
    const vardo::appkit::SettingsStore& settings() { return vardo::appkit::SettingsStore::forName (processor->getProduct()); }
    // The fallback text tells a folder that was never stored from one stored as an empty string.
    juce::String storedFolder() { return settings().get (tonewell::keys::capture_folder, "(none)").toString(); }

    // The saver is declared last and so destroyed first, before the processor and the seams it was
    // built with.
    std::unique_ptr<tonewell::AmpProcessor> processor;
    RecordedSeams seen;
    std::unique_ptr<CaptureSaver> saver;
};

TEST_F (CaptureSaving, TheDialogWritesTheCaptureAndRemembersTheFolder)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    saver->save();
    ASSERT_EQ (seen.dialogs.size(), 1u);
    EXPECT_EQ (seen.dialogs[0].title, "Save the capture");
    EXPECT_EQ (seen.dialogs[0].pattern, "*.nam");
    // With no folder remembered the documents folder is proposed. The blend of 0.2 takes the first
    // capture, record 2, hence Crunch and 12h.
    EXPECT_EQ (seen.dialogs[0].proposed, documents.getChildFile ("MossdenAmp-NamA2-Crunch 2.5-12h.nam"));

    // Cancelled: nothing is written or remembered.
    seen.dialogs[0].reply (juce::File());
    EXPECT_EQ (storedFolder(), "(none)");

    // The reply writes what was chosen when the dialog opened, whatever plays since.
    saver->save();
    // At 0.9 a fresh pick would take Lead. The file written below still equals the Crunch capture,
    // so the bytes were fixed when save() was called.
    play (2, 3, 0.9);
    const auto target = folder.getChildFile ("saved").getChildFile ("mine.nam");
    // The folder is created here, so the write does not rely on the saver to make it.
    target.getParentDirectory().createDirectory();
    seen.dialogs[1].reply (target);
    juce::MemoryBlock written, plain;
    target.loadFileAsData (written);
    folder.getChildFile ("Crunch 2.5.nam").loadFileAsData (plain);
    EXPECT_EQ (written, plain);
    EXPECT_EQ (storedFolder(), target.getParentDirectory().getFullPathName());
    EXPECT_TRUE (seen.warnings.empty());

    // The next dialog opens there, and writes the second of the pair now.
    saver->save();
    // Now the blend of 0.9 counts: the second capture, record 3, with its label 0 at 7h.
    EXPECT_EQ (seen.dialogs[2].proposed, target.getParentDirectory().getChildFile ("MossdenAmp-NamA2-Lead-7h.nam"));

    // A folder that has gone since: the documents again.
    target.getParentDirectory().deleteRecursively();
    saver->save();
    // The setting still names the deleted folder, so its existence has to be checked each time a
    // dialog opens.
    EXPECT_EQ (seen.dialogs[3].proposed.getParentDirectory(), documents);
}

TEST_F (CaptureSaving, AFailedWriteSaysWhereAndKeepsTheFolder)
{
    saver->save();
    ASSERT_EQ (seen.dialogs.size(), 1u);
    const auto blocker = folder.getChildFile ("a-file");
    blocker.replaceWithText ("x");
    const auto target = blocker.getChildFile ("mine.nam"); // inside a file: cannot be written
    seen.dialogs[0].reply (target);
    ASSERT_EQ (seen.warnings.size(), 1u);
    EXPECT_EQ (seen.warnings[0].title, "Not saved");
    // The message is the full path of the target, so the user can see which place refused the
    // file.
    EXPECT_EQ (seen.warnings[0].message, target.getFullPathName());
    // The target's parent is remembered although the write failed; storing the folder does not
    // depend on success.
    EXPECT_EQ (storedFolder(), blocker.getFullPathName());
}
} // namespace
