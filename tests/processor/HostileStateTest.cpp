// Host states and the update settings file that JUCE's XML parser could not read safely:
// each is refused or set aside before the parser sees it, and nothing already loaded or
// saved is lost.
#include "HostileTexts.h"
#include "StateTestSupport.h"

#include "appkit/CheckedProperties.h"

#include <gtest/gtest.h>

using namespace statetest;

namespace
{
// Frames the text by hand: a four-byte marker, a four-byte length, the bytes themselves and a
// closing zero that the length leaves out, so 10 bytes of text make a 19-byte block. Taking the
// size from the string keeps bytes after an embedded zero.
juce::MemoryBlock containerOf (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (text.size()));
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

TEST (HostileState, EveryReproducerIsRefusedAndTheStateStaysAsItWas)
{
    auto p = makeProcessor (tw::rigProduct());
    setPlain (*p, "in_trim", 1.5f);
    p->getWorkspace().copySnap (0, 2);
    // Taken after the trim and the snapshot are set, so a restore that touched either would change
    // the blob.
    const auto before = blobOf (*p);

    // One processor takes every reproducer in turn, so a change that one leaves behind also fails
    // the rounds after it.
    for (const auto& reproducer : hostile::xmlStates())
    {
        testing::internal::CaptureStderr();
        restore (*p, containerOf (reproducer.bytes));
        const auto said = testing::internal::GetCapturedStderr();
        EXPECT_NE (said.find ("a saved state was not loaded: "), std::string::npos) << reproducer.what << ": " << said;
        EXPECT_EQ (blobOf (*p), before) << reproducer.what;
        EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 1.5f) << reproducer.what;
        EXPECT_TRUE (p->getWorkspace().snaps[2].isValid()) << reproducer.what;
    }
}

TEST (HostileState, AnOlderSingleStateKeepsTheSnapshots)
{
    auto p = makeProcessor (tw::rigProduct());
    setPlain (*p, "in_trim", 2.0f);
    auto& ws = p->getWorkspace();
    for (const int slot : { 1, 2, 3 })
        ws.copySnap (0, slot);
    ASSERT_TRUE (ws.snaps[1].isValid());

    // A bare state without a Workspace around it replaces the live values only. The trim goes from
    // 2 to -5 while the slots still hold 2.
    restore (*p, containerFor ("<state><PARAM id=\"in_trim\" value=\"-5\"/></state>"));
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), -5.0f);
    for (const int slot : { 1, 2, 3 })
        EXPECT_TRUE (ws.snaps[static_cast<size_t> (slot)].isValid()) << slot;
    // A valid slot could still hold the wrong values; recalling one and reading 2 again shows its
    // contents survived.
    ws.select (1);
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 2.0f);
}

TEST (HostileState, BulkDataNoStateHoldsIsNotCarriedIntoLaterSaves)
{
    auto p = makeProcessor (tw::rigProduct());
    const auto junk = hostile::repeated ("x", 1024 * 1024);
    juce::MemoryBlock bytes (4096, true);
    // JUCE decodes an attribute prefixed "base64:" into binary data under the rest of its name,
    // which is why the property looked for below is "blob".
    restore (*p, containerFor ("<Workspace schema=\"1\" count=\"4\" active=\"0\"><Live><state junk=\"" + juce::String (junk)
                               + "\" small=\"kept\" base64:blob=\"" + bytes.toBase64Encoding()
                               + "\"><PARAM id=\"in_trim\" value=\"3\"/></state></Live></Workspace>"));
    EXPECT_FLOAT_EQ (plainValue (*p, "in_trim"), 3.0f);
    const auto saved = blobOf (*p);
    // The junk alone is 1 MiB, 16 times this limit. The 4096-byte blob could fit under it, so it
    // needs its own check.
    EXPECT_LT (saved.getSize(), 64u * 1024u);
    const auto live = treeOf (saved).getChildWithName ("Live").getChild (0);
    EXPECT_FALSE (live.hasProperty ("junk"));
    EXPECT_FALSE (live.hasProperty ("blob"));
    EXPECT_EQ (live["small"].toString(), "kept");
}

TEST (HostileState, AnUnreadablePropertiesFileIsKeptAsideAndStartsEmpty)
{
    // createTempFile only picks an unused name; the folder has to be made before files go in.
    const auto folder = juce::File::createTempFile ("props");
    folder.createDirectory();
    const auto file = folder.getChildFile ("update.settings");
    const std::vector<hostile::Text> extra { { "a properties file of 300,000 references",
                                               "<PROPERTIES><VALUE name=\"a\" val=\"" + hostile::repeated ("&amp;", 300000) + "\"/></PROPERTIES>" } };
    auto cases = hostile::xmlStates();
    cases.insert (cases.end(), extra.begin(), extra.end());
    for (const auto& reproducer : cases)
    {
        file.replaceWithData (reproducer.bytes.data(), reproducer.bytes.size());
        // True is also the answer for a readable file, as the end of this test shows, so the
        // checks on both files tell that this one was moved.
        ASSERT_TRUE (vardo::appkit::checkedProperties::clearUnreadable (file)) << reproducer.what;
        EXPECT_FALSE (file.exists()) << reproducer.what;
        const auto kept = folder.getChildFile ("update.settings.unreadable");
        ASSERT_TRUE (kept.existsAsFile()) << reproducer.what;
        EXPECT_EQ (kept.getSize(), static_cast<juce::int64> (reproducer.bytes.size())) << reproducer.what;
        // Removed so that the next round can't pass on this round's copy.
        kept.deleteFile();

        juce::PropertiesFile properties (file, {});
        EXPECT_EQ (properties.getAllProperties().size(), 0) << reproducer.what;
    }

    // A file JUCE wrote stays and reads.
    {
        juce::PropertiesFile properties (file, {});
        properties.setValue ("updateAutoCheck", true);
        ASSERT_TRUE (properties.save());
    }
    EXPECT_TRUE (vardo::appkit::checkedProperties::clearUnreadable (file));
    juce::PropertiesFile properties (file, {});
    EXPECT_TRUE (properties.reload());
    // The fallback is false, so true can only have come from the saved file.
    EXPECT_TRUE (properties.getBoolValue ("updateAutoCheck"));
    folder.deleteRecursively();
}
