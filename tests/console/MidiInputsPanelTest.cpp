// The MIDI inputs panel of a standalone program, against a holder whose MIDI inputs the
// test names: the command list's layout (and its bounds for a huge or binary "midi.txt"),
// the panel's size and key places with 0 and 3 inputs and without a holder, which points
// hit a device row, switching an input on the holder, its light, and Copy and Save (with
// the dialog answered by the test).
#include "FaceProbe.h"

#include "appkit/Clipboard.h"
#include "console/MidiPanel.h"
#include "console/StandaloneHolder.h"
#include "face/FaceFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include "TempNames.h"

namespace
{
using namespace tonewell::face;
using tonewell::face::test::countNear;
using tonewell::face::test::mouseAt;
using tonewell::face::test::paintOf;

// A program's holder whose MIDI inputs and switches live in memory; it counts saves.
struct InjectedHolder : StandaloneHolder
{
    // Points into this holder, which keeps ownership, so the pointer is good only while the holder
    // lives.
    juce::PropertySet* settings() override { return &properties; }
    juce::Array<juce::MidiDeviceInfo> midiInputs() override { return devices; }
    bool midiInputEnabled (const juce::String& id) override { return on.contains (id); }
    // Switching on twice leaves one entry, but each call counts as a save even if nothing changed.
    // A needless call by the panel therefore shows up in `saves`.
    void enableMidiInput (const juce::String& id, bool enable) override
    {
        if (enable)
            on.addIfNotAlreadyThere (id);
        else
            on.removeString (id);
        ++saves;
    }

    juce::PropertySet properties;
    // Tests change this list and `on` directly. The panel is not told, so it shows such a change
    // only after refresh().
    juce::Array<juce::MidiDeviceInfo> devices;
    juce::StringArray on;
    int saves = 0;
};

// Gives the first `count` of three fixed inputs; count must lie between 0 and 3, the size of the
// array.
juce::Array<juce::MidiDeviceInfo> inputs (int count)
{
    const juce::MidiDeviceInfo all[] = { { "Midi Through Port-0", "14:0" }, { "Foot Controller", "24:0" }, { "Launch XL", "28:0" } };
    juce::Array<juce::MidiDeviceInfo> list;
    for (int i = 0; i < count; ++i)
        list.add (all[i]);
    return list;
}

// Eight commands (four rows of 20 px) and two gaps: a list 100 px high.
const juce::String hundredPixels = "PC 0\tCLEAN\nPC 1\tEDGE\nPC 2\tCRUNCH\nPC 3\tHI-GAIN\nCC 20\tBOOST\nCC 21\tLOW CUT\nCC 22\tHIGH CUT\nCC 23\tDRIVE\n\n";

TEST (MidiInputsPanel, CommandListLayout)
{
    // The expected place of one row in the command list, with kind taken from the panel's own Row.
    struct Placed
    {
        int kind, x, y, height;
    };
    struct Case
    {
        const char* what;
        juce::String text;
        std::vector<Placed> rows; // height -1: a note, checked below
        int total;
    };
    using R = MidiPanel::Row;
    // A line with a TAB is a command, even if it ends in a full stop; without a TAB, a full stop
    // at the end makes a note, and other text a heading. Commands fill two columns, the left one
    // taking the odd row: five give three rows of 20 px, so 60. In the second case the pair takes
    // 20, the heading 22 and the last command 20, so 62. Blanks at both ends of a heading give 10
    // + 22 + 10 = 42.
    const Case cases[] = {
        { "five commands: three left, two right", "a\t1\nb\t2\nc\t3\nd\t4\ne\t5",
          { { R::command, 0, 0, 20 }, { R::command, 0, 20, 20 }, { R::command, 0, 40, 20 }, { R::command, 184, 0, 20 }, { R::command, 184, 20, 20 } },
          60 },
        { "a heading between runs starts a new pair of columns", "a\t1\nb\t2\nTITLE\nc\t3",
          { { R::command, 0, 0, 20 }, { R::command, 184, 0, 20 }, { R::heading, 0, 20, 22 }, { R::command, 0, 42, 20 } },
          62 },
        { "a TAB at the end goes with the trailing blanks", "LOOSE\t", { { R::heading, 0, 0, 22 } }, 22 },
        { "a full stop with a TAB is a command", "PC 9\tLAST.", { { R::command, 0, 0, 20 } }, 20 },
        { "blanks only: a gap; a break at the end: one more", "   \nHEAD\n", { { R::gap, 0, 0, 10 }, { R::heading, 0, 10, 22 }, { R::gap, 0, 32, 10 } }, 42 },
        { "CR LF and CR break once each", "A\r\nB\rC", { { R::heading, 0, 0, 22 }, { R::heading, 0, 22, 22 }, { R::heading, 0, 44, 22 } }, 66 },
        { "a note", "Commands are taken on every MIDI channel.", { { R::note, 0, 0, -1 } }, -1 },
        { "nothing", "", {}, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const MidiPanel panel ("MossdenAmp", c.text);
        const auto& rows = panel.rowsShown();
        // Stops here on a wrong count, since the loop indexes both lists.
        ASSERT_EQ (rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ (rows[i].kind, c.rows[i].kind) << i;
            EXPECT_EQ (rows[i].x, c.rows[i].x) << i;
            EXPECT_EQ (rows[i].y, c.rows[i].y) << i;
            // A note's height depends on how the font wraps it, so the table leaves it open, and
            // the list's total with it.
            if (c.rows[i].height >= 0)
            {
                EXPECT_EQ (rows[i].height, c.rows[i].height) << i;
            }
        }
        if (c.total >= 0)
        {
            EXPECT_EQ (panel.listHeight(), c.total);
        }
    }

    // Two TABs split at the first; leading blanks of a heading stay.
    const MidiPanel split ("MossdenAmp", "CC 1\tA\tB\n  INDENTED");
    EXPECT_EQ (split.rowsShown()[0].left, "CC 1");
    EXPECT_EQ (split.rowsShown()[0].right, "A\tB");
    EXPECT_EQ (split.rowsShown()[1].left, "  INDENTED");

    // A long note is shown in upper case and wraps at 368 px; its row is its ceiling plus 2.
    const juce::String sentence = "Program change picks the channel and the controllers play the face of the amp.";
    // The same sentence is laid out as written and in upper case. Equal bounds on each line show
    // that the panel turns a note into upper case before wrapping it.
    const MidiPanel noted ("MossdenAmp", sentence), upper ("MossdenAmp", sentence.toUpperCase());
    const auto& note = noted.rowsShown()[0];
    EXPECT_GE (note.layout.getNumLines(), 2);
    // Rounded up first, then 2 px are added: a layout 27.3 px high would give a row of 30.
    EXPECT_EQ (note.height, (int) std::ceil (note.layout.getHeight()) + 2);
    EXPECT_LE (note.layout.getWidth(), 368.0f);
    for (int i = 0; i < note.layout.getNumLines(); ++i)
        EXPECT_EQ (note.layout.getLine (i).getLineBoundsX(), upper.rowsShown()[0].layout.getLine (i).getLineBoundsX()) << i;
}

TEST (MidiInputsPanel, HugeOrBinaryTextIsLaidOutWithinBounds)
{
    // A megabyte of random bytes, as the art reader hands over a file that is not UTF-8.
    std::mt19937 random (7);
    // One element more than the megabyte: the last one stays 0 and ends the string, which is why
    // the loop below stops before it.
    std::vector<juce::juce_wchar> noise ((1 << 20) + 1, 0);
    // Each character is a random low byte, raised to at least 1, because a 0 in the middle would
    // cut the string short.
    for (size_t i = 0; i + 1 < noise.size(); ++i)
        noise[i] = (juce::juce_wchar) std::max (1u, (unsigned) (random() & 0xff));
    const juce::String binary (juce::CharPointer_UTF32 (noise.data()));

    struct Case
    {
        const char* what;
        juce::String text;
    };
    // Each text strains the layout in its own way: very many rows, very many gaps, one very long
    // line, and characters that are mostly not plain text. The third is 200000 times five
    // characters, and its closing full stop makes it a note.
    const Case cases[] = {
        { "a million command lines", juce::String::repeatedString ("CC 1\tX\n", 1 << 20) },
        { "a million blank lines", juce::String::repeatedString ("\n", 1 << 20) },
        { "one line of a million words", juce::String::repeatedString ("word ", 200000) + "." },
        { "a megabyte of noise", binary },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Declared before the panel, so that the panel is built with a holder present and is
        // destroyed first.
        InjectedHolder holder;
        MidiPanel panel ("MossdenAmp", c.text);
        // The list may pass its limit by 400 px at most. The panel is allowed 60 more, which
        // covers the 58 px it adds around a list in the size test below.
        EXPECT_LE (panel.listHeight(), MidiPanel::maxListHeight + 400);
        EXPECT_LE (panel.getHeight(), MidiPanel::maxListHeight + 460);
        // The two halves of a command share one limit, so a long left part leaves less for the
        // right.
        for (const auto& row : panel.rowsShown())
            EXPECT_LE (row.left.length() + row.right.length(), MidiPanel::maxLineChars);
        // It still paints, and Copy still hands over the whole text.
        paintOf (panel);
        juce::String copied;
        vardo::appkit::setClipboardSink ([&] (const juce::String& t) { copied = t; });
        panel.copyKey.onClick();
        // The sink refers to a local string, so it is removed before that string goes.
        vardo::appkit::setClipboardSink ({});
        EXPECT_EQ (copied.length(), c.text.length());
    }
}

TEST (MidiInputsPanel, SizeAndKeysWithAndWithoutInputs)
{
    struct Case
    {
        const char* what;
        // No holder and a holder without inputs are different cases: the second keeps the left
        // half and one row in it, the first drops that half.
        std::optional<int> devices; // none: no holder
        juce::String text;
        juce::Rectangle<int> bounds, copy, save;
    };
    // The height is the taller half: the list plus 58, or 34 above the device rows, 30 for each
    // and 10 below. Three inputs need 34 + 90 + 10 = 134, a list of 100 needs 158, and no input
    // counts as one row, so 74. The keys sit 38 px above the bottom edge (158 - 38 = 120), and
    // Save ends 16 px from the right. Without a holder the panel loses the 320 px of the device
    // half.
    const Case cases[] = {
        { "three inputs, a list of 100", 3, hundredPixels, { 0, 0, 720, 158 }, { 522, 120, 86, 28 }, { 618, 120, 86, 28 } },
        { "no input found: one row", 0, hundredPixels, { 0, 0, 720, 158 }, { 522, 120, 86, 28 }, { 618, 120, 86, 28 } },
        { "no input, no commands", 0, "", { 0, 0, 720, 74 }, { 522, 36, 86, 28 }, { 618, 36, 86, 28 } },
        { "three inputs, no commands", 3, "", { 0, 0, 720, 134 }, { 522, 96, 86, 28 }, { 618, 96, 86, 28 } },
        { "no holder", std::nullopt, hundredPixels, { 0, 0, 400, 158 }, { 202, 120, 86, 28 }, { 298, 120, 86, 28 } },
        { "no holder, no commands", std::nullopt, "", { 0, 0, 400, 58 }, { 202, 20, 86, 28 }, { 298, 20, 86, 28 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Outlives the panel made below. The panel is not handed the holder but finds it by
        // itself, so it has to exist, with its inputs set, before the panel is built.
        std::unique_ptr<InjectedHolder> holder;
        if (c.devices.has_value())
        {
            holder = std::make_unique<InjectedHolder>();
            holder->devices = inputs (*c.devices);
        }
        MidiPanel panel ("MossdenAmp", c.text);
        // Checks that the shared text really gives the 100 px the table counts on.
        if (c.text == hundredPixels)
        {
            EXPECT_EQ (panel.listHeight(), 100);
        }
        EXPECT_EQ (panel.getBounds(), c.bounds);
        EXPECT_EQ (panel.copyKey.getBounds(), c.copy);
        EXPECT_EQ (panel.saveKey.getBounds(), c.save);
        // Without a holder the list of devices is empty as well, hence 0.
        EXPECT_EQ (panel.devicesShown().size(), c.devices.value_or (0));
    }
}

TEST (MidiInputsPanel, RowsHitAndSwitchInputsOnTheHolder)
{
    InjectedHolder holder;
    holder.devices = inputs (3);
    holder.on = { "28:0" };
    MidiPanel panel ("MossdenAmp", hundredPixels);
    EXPECT_EQ (panel.enabledShown(), juce::Array<bool> ({ false, false, true }));

    struct Hit
    {
        int x, y, row;
    };
    // The rows cover x from 8 to 311 and are 30 px high from y 34. So y 63 is the last pixel of
    // the first row, 64 the first of the second, and 34 + 3 * 30 = 124 is already below the third.
    const Hit hits[] = {
        { 311, 40, 0 }, { 312, 40, -1 }, { 8, 40, 0 },   { 7, 40, -1 },   { 100, 33, -1 },
        { 100, 34, 0 }, { 100, 63, 0 },  { 100, 64, 1 }, { 100, 123, 2 }, { 100, 124, -1 },
    };
    for (const auto& h : hits)
        EXPECT_EQ (panel.rowAt ({ h.x, h.y }), h.row) << h.x << ", " << h.y;

    // A click on the second row switches it on, saves the device state and keeps the row lit.
    panel.mouseDown (mouseAt (panel, { 100.0f, 64.0f }));
    EXPECT_TRUE (holder.on.contains ("24:0"));
    EXPECT_EQ (holder.saves, 1);
    EXPECT_EQ (panel.enabledShown(), juce::Array<bool> ({ false, true, true }));
    EXPECT_EQ (panel.hoverRow(), 1);
    // Outside the rows nothing switches.
    panel.mouseDown (mouseAt (panel, { 312.0f, 64.0f }));
    panel.mouseDown (mouseAt (panel, { 500.0f, 64.0f }));
    // One click fell on the first pixel right of the rows, the other in the command half, and
    // neither reached the holder.
    EXPECT_EQ (holder.saves, 1);
    // Again: off.
    panel.mouseDown (mouseAt (panel, { 20.0f, 70.0f }));
    // y 70 lies in the second row, which runs from 64 to 93.
    EXPECT_FALSE (holder.on.contains ("24:0"));

    // Hover follows the pointer and leaves with it; a refresh with nothing changed keeps it.
    panel.mouseMove (mouseAt (panel, { 100.0f, 100.0f }));
    // (100 - 34) / 30 is 2.2, so the pointer is in the third row, index 2.
    EXPECT_EQ (panel.hoverRow(), 2);
    panel.refresh();
    EXPECT_EQ (panel.hoverRow(), 2);
    panel.mouseExit (mouseAt (panel, { 900.0f, 100.0f }));
    EXPECT_EQ (panel.hoverRow(), -1);

    // Switched elsewhere (the holder's own settings) or unplugged: the next refresh shows it.
    holder.on = { "14:0" };
    // Takes out the third input, which was also the row last hovered.
    holder.devices.remove (2);
    panel.refresh();
    EXPECT_EQ (panel.devicesShown().size(), 2);
    EXPECT_EQ (panel.enabledShown(), juce::Array<bool> ({ true, false }));
    // Two rows would need only 34 + 60 + 10 = 104 px, less than the 158 of the list half.
    EXPECT_EQ (panel.getHeight(), 158); // the command list is the taller half
}

TEST (MidiInputsPanel, LightsAndHalvesAsPainted)
{
    const juce::Colour lightOn (0xffff8a3d), lightOff (0xff3a2a22), divider (0x479778ff);
    // Samples the middle of a row's height, at y 49, 79 and 109 for the three rows.
    const auto lightAt = [] (const juce::Image& image, int row) { return image.getPixelAt (24, 34 + 30 * row + 15); };

    InjectedHolder holder;
    holder.devices = inputs (3);
    holder.on = { "24:0" };
    MidiPanel panel ("MossdenAmp", hundredPixels);
    const auto image = paintOf (panel);
    EXPECT_EQ (lightAt (image, 0), lightOff);
    EXPECT_EQ (lightAt (image, 1), lightOn);
    EXPECT_EQ (lightAt (image, 2), lightOff);
    // The divider is one pixel wide at x 320, where the device half ends. Only alpha is compared,
    // and the next pixel must be fully clear.
    EXPECT_EQ (image.getPixelAt (320, 80).getAlpha(), divider.getAlpha());
    EXPECT_EQ (image.getPixelAt (321, 80).getAlpha(), 0);
    // The commands stand right of the divider.
    EXPECT_GT (tonewell::face::test::inkBounds (image.getClippedImage ({ 336, 0, 384, 110 })).getHeight(), 60);

    // No input found: no light; without a holder neither title nor divider.
    holder.devices.clear();
    panel.refresh();
    // Both light colours are counted over the whole image, not sampled at one point, so a light
    // painted in an unexpected place would be found too.
    EXPECT_EQ (countNear (paintOf (panel), lightOff, 2) + countNear (paintOf (panel), lightOn, 2), 0);
}

TEST (MidiInputsPanel, CopyHandsOverTheTextAsReceived)
{
    // Mixes both kinds of line break with a note in lower case. The panel shows notes in upper
    // case and Save rewrites the breaks, but Copy may do neither.
    const juce::String text = "Program Change\r\nPC 0\tclean\nNotes keep their case.\n";
    juce::StringArray copied;
    vardo::appkit::setClipboardSink ([&] (const juce::String& t) { copied.add (t); });
    MidiPanel panel ("MossdenAmp", text);
    panel.copyKey.onClick();
    vardo::appkit::setClipboardSink ({});
    // Comparing whole arrays also proves that the text was handed over exactly once.
    EXPECT_EQ (copied, juce::StringArray (text));
    EXPECT_EQ (panel.copyKey.flash, "Copied");
    EXPECT_TRUE (panel.copyKey.isTimerRunning());
}

class SaveThroughTheDialog : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // The panel's Save, with the dialog answered by `answer` (none: cancelled).
    void save (MidiPanel& panel, const std::function<juce::File (const juce::File&)>& answer)
    {
        // Takes the place of the file dialog and answers at once, so the save is finished when
        // onClick() returns and its result can be checked without running the message loop. An
        // empty File stands for a cancelled dialog.
        panel.chooseTarget = [this, answer] (const juce::File& proposedFile, std::function<void (const juce::File&)> done) {
            proposed = proposedFile;
            done (answer (proposedFile));
        };
        panel.saveKey.onClick();
    }

    // A folder of its own for each test, removed with its contents in TearDown.
    juce::File folder { tonewell::test::uniqueTempFile ("midi-save") };
    juce::File proposed;
};

TEST_F (SaveThroughTheDialog, WritesLineFeedsOnlyAndSaysWhenItFails)
{
    // Holds all three kinds of line break, an empty line and one letter outside ASCII. The literal
    // is split after that letter because the "be" that follows would otherwise be read as part of
    // the hex escape.
    const auto text = juce::String::fromUTF8 ("PROGRAM CHANGE\r\nPC 0\tCLEAN\rPC 1\tEDGE\n\n\xc3\x9c" "ber alles.\n");
    MidiPanel panel ("CopperWrenAmp", text);

    // The proposed file: the product's name in the documents folder.
    save (panel, [] (const juce::File&) { return juce::File(); });
    EXPECT_EQ (proposed.getFileName(), "CopperWrenAmp MIDI commands.txt");
    EXPECT_EQ (proposed.getParentDirectory(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    // Cancelled: no file, no word.
    EXPECT_TRUE (panel.saveKey.flash.isEmpty());

    struct Case
    {
        const char* what;
        juce::File target;
        bool saved;
    };
    const auto kept = folder.getChildFile ("kept.txt");
    // A file with other content, to show that saving replaces it and does not append.
    ASSERT_TRUE (kept.replaceWithText ("before"));
    const Case cases[] = {
        { "a new file", folder.getChildFile ("CopperWrenAmp MIDI commands.txt"), true },
        { "over an older file", kept, true },
        { "into a folder that is gone", folder.getChildFile ("gone").getChildFile ("x.txt"), false },
        { "onto a folder", folder, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The same panel serves all the cases, so the word of the previous save is cleared first;
        // otherwise it could pass for the result of this one.
        panel.saveKey.flash.clear();
        save (panel, [&] (const juce::File&) { return c.target; });
        EXPECT_EQ (panel.saveKey.flash, c.saved ? "Saved" : "Not saved");
        if (! c.saved)
            continue;
        juce::MemoryBlock bytes;
        ASSERT_TRUE (c.target.loadFileAsData (bytes));
        // The raw bytes are decoded here, so that the line breaks and any byte-order mark are seen
        // just as they were written.
        const juce::String written = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
        // CR LF and a single CR each become one line feed, and the empty line stays.
        EXPECT_EQ (written, juce::String::fromUTF8 ("PROGRAM CHANGE\nPC 0\tCLEAN\nPC 1\tEDGE\n\n\xc3\x9c" "ber alles.\n"));
        EXPECT_NE ((uint8_t) static_cast<const char*> (bytes.getData())[0], 0xef); // no byte-order mark
    }
    // The last case named the folder itself as the target, and the failed save must leave it in
    // place.
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (SaveThroughTheDialog, AnAnswerAfterThePanelClosedWritesNothing)
{
    std::function<void (const juce::File&)> later;
    auto panel = std::make_unique<MidiPanel> ("TinFinchAmp", "PC 0\tCLEAN\n");
    // Keeps the completion function without calling it, like a dialog that is still open.
    panel->chooseTarget = [&] (const juce::File&, std::function<void (const juce::File&)> done) { later = std::move (done); };
    panel->saveKey.onClick();
    // The panel is destroyed while its dialog is still waiting, so the function called below has
    // to notice that its panel is gone.
    panel.reset();
    const auto target = folder.getChildFile ("late.txt");
    // Calling an empty std::function would throw, so the test ends here if Save never asked for a
    // target.
    ASSERT_TRUE (later != nullptr);
    later (target);
    EXPECT_FALSE (target.exists());
}
} // namespace
