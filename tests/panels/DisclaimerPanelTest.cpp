// The devices and trademarks overlay: packs folded into one entry per unit and section, the
// table's layout and clicks, the card's layout for editor sizes, and the ways it closes.
#include "../appkit/WebpFixture.h"
#include "../processor/RigProcessorFixture.h"
#include "panels/DisclaimerPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tw = tonewell;
using tw::DisclaimerPanel;
using Device = DisclaimerPanel::Device;
using Pack = tw::device::DeviceLibrary::Pack;

namespace
{
// Plain description of one piece of gear, which pack() turns into a rig. The tests fill it by
// position, so the order of the fields matters: make, model, serial, year, files, controls. A year
// of 0 stands for no year.
struct Unit
{
    juce::String make, model, serial;
    int year = 0;
    std::vector<std::string> files;
    std::vector<std::string> controls;
};

// Builds a pack in memory with a single rig in its chain, without touching the disk. The pack's
// title and name are kept apart from the rig's make and model, because the list builder falls back
// on them when the model is empty.
Pack pack (const juce::String& title, const juce::String& name, bool factory, const Unit& unit, int toneType = 0,
           const std::string& picture = {}, vardo::rigplayer::RigKind kind = vardo::rigplayer::RigKind::Nam)
{
    Pack p;
    p.title = title;
    p.name = name;
    p.isFactory = factory;
    p.toneLevel = toneType;
    p.rigFile.picture = picture;
    vardo::rigplayer::Rig rig;
    rig.kind = kind;
    rig.make = unit.make.toStdString();
    rig.model = unit.model.toStdString();
    rig.serialNumber = unit.serial.toStdString();
    rig.year = unit.year;
    for (const auto& file : unit.files)
    {
        vardo::rigplayer::Capture capture;
        capture.file = file;
        rig.captures.captures.push_back (capture);
    }
    // Inside this loop, name is the control's name and hides the parameter, which has already been
    // stored in p.name by now.
    for (const auto& name : unit.controls)
    {
        vardo::rigplayer::Control control;
        control.name = name;
        control.values = { "a" };
        rig.captures.controls.push_back (control);
    }
    p.rigFile.chain.push_back (rig);
    return p;
}

// Keeps the list's order, so comparing the result checks the sorting as well as the titles.
juce::StringArray titles (const std::vector<Device>& list)
{
    juce::StringArray out;
    for (const auto& d : list)
        out.add (d.title);
    return out;
}

// A single left press without a drag, at a point in the component's own coordinates. The tests
// pass it straight to mouseDown, so no window or hit testing is involved.
juce::MouseEvent click (juce::Component& c, juce::Point<int> at)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                             juce::Time::getCurrentTime(), at.toFloat(), juce::Time::getCurrentTime(), 1, false);
}

Device device (const juce::String& title, int captures)
{
    Device d;
    d.model = d.title = title;
    d.captures = captures;
    return d;
}
} // namespace

// The four packs share make, model and serial, and that is enough to fold them: differing years,
// captures, controls and tone types are merged into the one entry instead of splitting it.
TEST (DeviceList, PacksOfOneUnitFoldIntoOneEntry)
{
    const Unit base { "Brightwell", "P50", "4410", 1969, {}, {} };
    auto a = base, b = base, c = base;
    // The repeated m/a.nam makes this rig count as 2 captures, not 3. The padded Voice control has
    // to come out trimmed.
    a.files = { "m/a.nam", "m/b.nam", "m/a.nam" };
    a.controls = { "Gain", " Voice " };
    b.year = 0;
    b.files = { "m/a.nam" };
    b.controls = { "Gain", "Bright" };
    c.year = 1971;
    c.files = { "m/c.nam" };
    // The last pack has no captures and repeats the name Lead with the same tone type. It adds
    // nothing to the capture count but still gets a channel of its own.
    const juce::Array<Pack> packs { pack ("P50 Lead", "Lead", false, a, 2), pack ("P50 Clean", "Clean", false, b, 0, "b.webp"),
                                    pack ("P50 Crunch", "Crunch", false, c, 2, "c.webp"), pack ("P50 Lead", "Lead", false, base, 2) };
    std::vector<Device> shipped, added;
    DisclaimerPanel::buildLists (packs, shipped, added);
    EXPECT_TRUE (shipped.empty());
    ASSERT_EQ (added.size(), 1u);
    const auto& d = added.front();
    EXPECT_EQ (d.captures, 2 + 1 + 1); // names repeated in one rig count once, across packs each time
    // The year 0 of the second pack is dropped, and 1969, given by two packs, is listed once.
    EXPECT_EQ (d.years, juce::Array<int> ({ 1969, 1971 }));
    EXPECT_EQ (d.controls, juce::StringArray ({ "Gain", "Voice", "Bright" }));
    ASSERT_EQ (d.channels.size(), 4u);
    const char* order[] = { "Clean", "Lead", "Crunch", "Lead" }; // by tone type, ties in library order
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (d.channels[i].name, order[i]);
    ASSERT_NE (d.picturePack, nullptr);
    // Two packs carry a picture. The entry takes the one from P50 Clean, which comes first in the
    // library as well as by tone type.
    EXPECT_EQ (d.picturePack->title, "P50 Clean");
    EXPECT_EQ (d.title, "P50");
    // Channels named once in the facts.
    const auto facts = DisclaimerPanel::Table::factsOf (d);
    // Matching the start of the label finds both the singular and the plural form, so the next
    // checks can tell which was chosen.
    const auto channels = std::find_if (facts.begin(), facts.end(), [] (const auto& f) { return f.first.startsWith ("Channel"); });
    ASSERT_NE (channels, facts.end());
    EXPECT_EQ (channels->first, "Channels");
    // The entry keeps four channels, but the second Lead is dropped from the text, leaving three
    // names in channel order.
    EXPECT_EQ (channels->second, juce::String::fromUTF8 ("Clean \xc2\xb7 Lead \xc2\xb7 Crunch"));
}

// What an entry is called when the rig gives no usable model: the pack's title, then its second
// name, and with neither of them no entry at all. An IR-only pack is listed by its title with no
// make and no captures, although its rig has a make and a file.
TEST (DeviceList, EachPackBecomesAUnitOrIsLeftOut)
{
    using vardo::rigplayer::RigKind;
    const struct
    {
        const char* what;
        Pack pack;
        const char* title; // nullptr: no entry
        const char* make;
        int captures;
    } cases[] = {
        { "an IR-only pack", pack ("Room Cab", "", false, { "Acme", "Box", "", 1990, { "x.wav" }, {} }, 0, {}, RigKind::Ir), "Room Cab", "", 0 },
        { "a capture rig without a model", pack ("Fuzz One", "", false, { "Acme", "", "", 0, { "f.nam" }, {} }), "Fuzz One", "Acme", 1 },
        { "no model and no names", pack ("", "", false, { "Acme", "", "", 0, { "f.nam" }, {} }), nullptr, "", 0 },
        { "no model, second name only", pack ("", "Alias", false, { "", "", "", 0, {}, {} }), "Alias", "", 0 },
    };
    for (const auto& c : cases)
    {
        std::vector<Device> shipped, added;
        // Each case is built from a list of one pack and into fresh vectors, so nothing can fold
        // or carry over between cases.
        DisclaimerPanel::buildLists ({ c.pack }, shipped, added);
        if (c.title == nullptr)
        {
            EXPECT_TRUE (added.empty()) << c.what;
            continue;
        }
        ASSERT_EQ (added.size(), 1u) << c.what;
        EXPECT_EQ (added[0].title, c.title) << c.what;
        EXPECT_EQ (added[0].make, c.make) << c.what;
        EXPECT_EQ (added[0].captures, c.captures) << c.what;
        // This bears on the IR case, the one with a year: 1990 must not show up as a recording
        // year when there are no NAM captures.
        EXPECT_TRUE (added[0].years.isEmpty() || c.captures > 0) << c.what;
    }
}

// Two units with the same make and model need titles that differ. The one with a serial becomes
// Model A7; the one without takes what its pack title adds after make and model, giving Model
// Lead.
TEST (DeviceList, TwinModelsAreTitledAndSortedAndSectionsStayApart)
{
    const juce::Array<Pack> packs {
        pack ("Maker Model (Clean)", "", false, { "Maker", "Model", "A7", 0, {}, {} }),
        pack ("Maker Model Lead", "", false, { "Maker", "Model", "", 0, {}, {} }),
        pack ("zeta", "", false, { "acme", "Zeta", "", 0, {}, {} }),
        pack ("alpha", "", false, { "Acme", "Alpha", "", 0, {}, {} }),
        pack ("Maker Model Lead", "", true, { "Maker", "Model", "", 0, { "a.nam" }, {} }),
    };
    std::vector<Device> shipped, added;
    DisclaimerPanel::buildLists (packs, shipped, added);
    // Sorting goes by make first, ignoring case: acme and Acme stand together ahead of Maker, so
    // Zeta comes before Model A7. Sorting by title alone would put Zeta last.
    EXPECT_EQ (titles (added), juce::StringArray ({ "Alpha", "Zeta", "Model A7", "Model Lead" }));
    // The factory copy of the same unit is listed once in its own section.
    EXPECT_EQ (titles (shipped), juce::StringArray ({ "Model" }));
}

TEST (DeviceTable, SectionsRowsAndTheDetailFollowTheGrid)
{
    DisclaimerPanel::Table table;
    table.relayout();
    // With no devices the column strip of 19 px is followed by 50 px in place of rows, and 8 px
    // close the table: 77 px in all.
    EXPECT_EQ (table.getHeight(), 19 + 50 + 8);
    EXPECT_EQ (table.getWidth(), 640);

    table.added = { device ("One", 1), device ("Two", 0) };
    table.relayout();
    ASSERT_EQ (table.headings.size(), 1u);
    // The heading starts 6 px below the 19 px strip and is 18 px high, which puts the first row at
    // 43. Two rows of 20 px and the 8 px at the bottom give a height of 91.
    EXPECT_EQ (table.headings[0].bounds.getY(), 25);
    EXPECT_EQ (table.headings[0].text, juce::String::fromUTF8 ("ADDED BY YOU \xe2\x80\x94 1 NAM CAPTURE"));
    ASSERT_EQ (table.rows.size(), 2u);
    EXPECT_EQ (table.rows[0].bounds.getY(), 43);
    EXPECT_EQ (table.getHeight(), 19 + 6 + 18 + 40 + 8);

    // With no captures left in the added section, its heading loses the count altogether instead
    // of saying zero. The shipped section comes first and adds up its devices: 2 + 1 = 3.
    table.added[0].captures = 0;
    table.shipped = { device ("Three", 2), device ("Four", 1) };
    table.relayout();
    EXPECT_EQ (table.headings[0].text, juce::String::fromUTF8 ("SHIPPED WITH TONEWELL \xe2\x80\x94 3 NAM CAPTURES"));
    EXPECT_EQ (table.headings[1].text, "ADDED BY YOU");

    // Clicks: expand, collapse, move the expansion.
    table.shipped.clear();
    // Rows point at devices, and clearing the vector has just destroyed the shipped ones. The
    // layout has to be redone before the rows are used again.
    table.relayout();
    table.mouseDown (click (table, table.rows[1].bounds.getCentre()));
    EXPECT_EQ (table.expanded, 1);
    EXPECT_EQ (table.getHeight(), 91 + 180);
    // Row 1 spans 63 to 83, so its detail starts at 83 and takes the full width of the table. The
    // table grows by exactly the detail's 180 px.
    EXPECT_EQ (table.detailArea, juce::Rectangle<int> (0, 83, 640, 180));
    table.mouseDown (click (table, table.rows[1].bounds.getCentre()));
    EXPECT_EQ (table.expanded, -1);
    EXPECT_EQ (table.getHeight(), 91);
    table.mouseDown (click (table, table.rows[1].bounds.getCentre()));
    table.mouseDown (click (table, table.rows[0].bounds.getCentre()));
    EXPECT_EQ (table.expanded, 0);
    table.mouseDown (click (table, { 10, 5 })); // the column strip: nothing
    EXPECT_EQ (table.expanded, 0);

    // Column boxes: 120, 150, 96, 56, 170 and the rest, less 10 each; 16 px for the triangle.
    const auto boxes = DisclaimerPanel::Table::columnBoxes ({ 0, 0, 694, 20 });
    const int x[] = { 0, 120, 270, 366, 422, 592 }, w[] = { 110, 140, 86, 46, 160, 76 };
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (boxes[i].getX(), x[i]) << i;
        EXPECT_EQ (boxes[i].getWidth(), w[i]) << i;
    }
}

// Where a unit comes from reads one way in its row and as a sentence in its detail; a
// country named twice is named once, and facts with nothing to say are left out.
TEST (DeviceTable, OriginAndFactsReadAsTheUnitsPackSays)
{
    // The arrow and the dot are outside ASCII, so they go through fromUTF8; a juce::String made
    // straight from a char literal expects plain ASCII.
    const juce::String arrow = juce::String::fromUTF8 (" \xe2\x86\x92 "), dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    const struct
    {
        const char *designed, *made;
        juce::String row, sentence;
    } origins[] = {
        { "England", "Wales", "England" + arrow + "Wales", "Designed in England" + dot + "made in Wales" },
        { "England", "England", "England", "Made in England" },
        { "", "Wales", "Wales", "Made in Wales" },
        { "England", "", "England", "Designed in England" },
        { "", "", "", "" },
    };
    for (const auto& o : origins)
    {
        Device d;
        d.designedIn = o.designed;
        d.madeIn = o.made;
        EXPECT_EQ (DisclaimerPanel::Table::originOf (d), o.row) << o.designed << " / " << o.made;
        // Stays empty if no Origin fact is found, which is what the last case, with neither
        // country, expects.
        juce::String sentence;
        for (const auto& [label, value] : DisclaimerPanel::Table::factsOf (d))
            if (label == "Origin")
                sentence = value;
        EXPECT_EQ (sentence, o.sentence) << o.designed << " / " << o.made;
    }

    Device d;
    d.serial = "4410";
    d.years = { 1969, 1971 };
    d.captures = 1;
    // Two channels with the same name read as one, and the label follows the names shown, not the
    // channels stored: Channel, not Channels.
    d.channels = { { 0, "Lead" }, { 2, "Lead" } };
    d.modeledBy = "Ana Ruiz";
    const std::vector<std::pair<juce::String, juce::String>> expected {
        { "Serial", "4410" }, { "Recorded", "1969, 1971" }, { "Captures", "1 NAM capture" }, { "Channel", "Lead" }, { "Captured by", "Ana Ruiz" }
    };
    // Comparing the whole vector also fixes the order of the facts and shows that fields left
    // empty, such as the origin and the controls, add no line.
    EXPECT_EQ (DisclaimerPanel::Table::factsOf (d), expected);
}

TEST (DeviceTable, PhotographIsDecodedOnceOffTheMessageThreadWhenItsRowOpens)
{
    juce::TemporaryFile folder;
    const auto devices = folder.getFile();
    devices.createDirectory();
    tw::test::writePack (devices, "Shown", tw::test::linearCapture (0, 0.5f, 8));
    tw::test::writePack (devices, "Broken", tw::test::linearCapture (0, 0.5f, 8));
    // The written packs have no picture of this name yet, so their rig.json is patched before
    // walk() reads the folder.
    for (const char* name : { "Shown", "Broken" })
    {
        const auto rig = devices.getChildFile (name).getChildFile ("rig.json");
        auto json = nlohmann::json::parse (rig.loadFileAsString().toStdString());
        json["picture"] = "photo.webp";
        rig.replaceWithText (json.dump());
    }
    const auto webp = tw::test::encodeWebp (tw::test::solid (60, 40, juce::Colours::red));
    devices.getChildFile ("Shown/photo.webp").replaceWithData (webp.getData(), webp.getSize());
    // Half of the encoded bytes: the file exists and can be read, but decoding it fails.
    devices.getChildFile ("Broken/photo.webp").replaceWithData (webp.getData(), webp.getSize() / 2);
    juce::Array<Pack> packs;
    tw::device::DeviceLibrary::walk (devices, false, packs, {}, 2, nullptr);

    DisclaimerPanel::Table table;
    DisclaimerPanel::buildLists (packs, table.shipped, table.added);
    table.contentWidth = 700;
    table.relayout();
    ASSERT_EQ (table.rows.size(), 2u);
    // Sorting puts Broken at index 0 and Shown at index 1, in the rows as in table.added. The rest
    // of the test relies on these indices.
    EXPECT_EQ (table.rows[0].device->title, "Broken");

    // Photos are decoded on a worker and arrive on the message thread.
    const auto settle = [&table] {
        for (int i = 0; i < 200 && table.photos.isPending(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    };
    table.mouseDown (click (table, table.rows[0].bounds.getCentre()));
    EXPECT_FALSE (table.added[0].pictureTried) << "nothing is decoded on the click";
    settle();
    EXPECT_TRUE (table.added[0].pictureTried);
    EXPECT_FALSE (table.added[0].picture.isValid());
    // Fixing the file does not help until the lists are rebuilt: a failure is tried once.
    devices.getChildFile ("Broken/photo.webp").replaceWithData (webp.getData(), webp.getSize());
    // The first click closes the row and the second opens it again, which is the moment a retry
    // would start.
    table.mouseDown (click (table, table.rows[0].bounds.getCentre()));
    table.mouseDown (click (table, table.rows[0].bounds.getCentre()));
    EXPECT_FALSE (table.added[0].picture.isValid());

    // Gives a decode that was wrongly started again the time to arrive before the picture is
    // checked once more.
    settle();
    EXPECT_FALSE (table.added[0].picture.isValid());

    table.mouseDown (click (table, table.rows[1].bounds.getCentre()));
    settle();
    ASSERT_TRUE (table.added[1].picture.isValid());
    juce::Image image (juce::Image::ARGB, table.getWidth(), table.getHeight(), true);
    {
        juce::Graphics g (image);
        table.paint (g);
    }
    // The photo box starts 12 px in and 10 px below the detail card, inset 6 px more.
    const auto at = table.detailArea.getTopLeft() + juce::Point<int> (12 + 6 + 40, 6 + 10 + 6 + 40);
    EXPECT_EQ (image.getPixelAt (at.x, at.y), juce::Colours::red);
}

// At 1000 by 800 the card has its full size of 760 by 620 and is centred. Its content is inset 26
// px at the sides, so 708 px remain, and the scrolled views lose 14 more, giving 694.
TEST (DisclaimerPanel, CardFollowsTheEditorSize)
{
    DisclaimerPanel panel ("Devices Layout Test");
    panel.setBounds (0, 0, 1000, 800);
    EXPECT_EQ (panel.getCard(), juce::Rectangle<int> (120, 90, 760, 620));
    EXPECT_EQ (panel.getClose().getBounds(), juce::Rectangle<int> (834, 110, 20, 20));
    EXPECT_EQ (panel.getProseView().getBounds(), juce::Rectangle<int> (146, 144, 708, 273));
    EXPECT_EQ (panel.getDivider(), juce::Rectangle<int> (146, 426, 708, 1));
    EXPECT_EQ (panel.getTableView().getBounds(), juce::Rectangle<int> (146, 436, 708, 254));
    EXPECT_EQ (panel.getTable().getWidth(), 694);
    EXPECT_EQ (panel.getProse().getWidth(), 708 - 8 - 6);

    panel.setBounds (0, 0, 600, 500);
    // Too small for the full card, so it shrinks to leave 20 px on every side.
    EXPECT_EQ (panel.getCard(), juce::Rectangle<int> (20, 20, 560, 460));

    panel.setBounds (0, 0, 80, 400);
    // The card is now 40 px wide, less than its two insets of 26, so the close button collapses to
    // no width. The table keeps a minimum of 320 px, whatever the card's width.
    EXPECT_EQ (panel.getClose().getWidth(), 0);
    EXPECT_EQ (panel.getTable().getWidth(), 320);
}

TEST (DisclaimerPanel, EscapeTheCloseButtonOrAClickBesideTheCardCloseIt)
{
    juce::Component editor;
    editor.setBounds (0, 0, 1000, 800);
    // Declared after the editor and so destroyed before it, while the component it is shown over
    // still exists.
    DisclaimerPanel panel ("Devices Close Test");
    panel.showOver (editor);
    ASSERT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), editor.getLocalBounds());
    editor.setSize (900, 700);
    EXPECT_EQ (panel.getBounds(), editor.getLocalBounds()) << "the panel follows the editor's size";

    // Escape counts only without modifiers. Returning false leaves the key to other handlers, and
    // the panel stays open.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isVisible());

    panel.open();
    // Read after the resize to 900 by 700, where the card sits at 70, 40. The scrim click at x =
    // 65 is therefore beside the card but still inside the panel.
    const auto card = panel.getCard();
    panel.mouseDown (click (panel, { card.getX() + 60, card.getY() + 25 })); // the title row
    EXPECT_TRUE (panel.isVisible());
    panel.mouseDown (click (panel, { card.getX() - 5, card.getY() + 100 })); // the scrim
    EXPECT_FALSE (panel.isVisible());

    panel.open();
    // Must stop the test if the callback is not set, as calling an empty std::function throws.
    ASSERT_TRUE (panel.getClose().onClick != nullptr);
    panel.getClose().onClick();
    EXPECT_FALSE (panel.isVisible());
}

TEST (DisclaimerPanel, OpeningRescansFactoryAndUserPacksAndCollapsesTheTable)
{
    const juce::String product = "Devices Scan Test";
    juce::TemporaryFile factory;
    const auto root = factory.getFile();
    root.getChildFile ("sets").createDirectory();
    // The set file, named after the product, lists the factory packs to show. Not In Set lies in
    // the same folder but is not named there, so it must not be listed.
    root.getChildFile ("sets").getChildFile (product + ".txt").replaceWithText ("Plexi\n");
    tw::test::writePack (root, "Plexi", tw::test::linearCapture (0, 0.5f, 8));
    tw::test::writePack (root, "Not In Set", tw::test::linearCapture (0, 0.5f, 8));
    // This folder is derived from the product name, so a name of its own keeps these packs apart
    // from those of other tests. It is no temporary file and is deleted at the end.
    const auto user = tw::device::DeviceLibrary::devicesFolder (product);
    tw::test::writePack (user, "Twin", tw::test::linearCapture (0, 0.5f, 8));
    tw::test::writePack (user, "Deluxe", tw::test::linearCapture (0, 0.5f, 8));
    // The variable is set for the whole process, so it covers just the first open() and is removed
    // right after. The second open() runs without it, and there the test checks the user packs
    // alone.
    setenv ("TONEWELL_FACTORY_DIR", root.getFullPathName().toRawUTF8(), 1);

    DisclaimerPanel panel (product);
    panel.setBounds (0, 0, 1000, 800);
    panel.open();
    unsetenv ("TONEWELL_FACTORY_DIR");
    auto& table = panel.getTable();
    EXPECT_EQ (titles (table.shipped), juce::StringArray ({ "Plexi" }));
    EXPECT_EQ (titles (table.added), juce::StringArray ({ "Deluxe", "Twin" }));
    EXPECT_EQ (table.headings.size(), 2u);

    // Row indices run on across both sections: Plexi is 0, Deluxe 1 and Twin 2.
    table.mouseDown (click (table, table.rows[2].bounds.getCentre()));
    EXPECT_EQ (table.expanded, 2);
    panel.setBounds (0, 0, 1100, 800);
    EXPECT_EQ (table.expanded, 2) << "a resize keeps the expanded row";
    panel.setVisible (false);
    // Removed on disk while the panel is hidden, so the entry can disappear only if opening scans
    // the folder again.
    user.getChildFile ("Twin").deleteRecursively();
    panel.open();
    EXPECT_EQ (table.expanded, -1);
    EXPECT_EQ (titles (table.added), juce::StringArray ({ "Deluxe" }));
    user.deleteRecursively();
}

TEST (MiniClose, CrossIsDimUntilTheMouseIsOverIt)
{
    tw::MiniClose button;
    button.colour = juce::Colours::white;
    button.setSize (20, 20);
    // Paints the button onto a transparent image and returns the highest alpha found. The peak is
    // used because most pixels are empty or on soft edges; with an opaque colour it equals the
    // opacity of the cross.
    auto strongest = [&] (bool highlighted, bool down) {
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        button.paintButton (g, highlighted, down);
        int alpha = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                alpha = std::max (alpha, (int) image.getPixelAt (x, y).getAlpha());
        return alpha;
    };
    // 153 is 60 % of 255. Hovering or pressing alone is enough for full opacity, and the tolerance
    // of 2 allows for rounding.
    EXPECT_NEAR (strongest (false, false), 153, 2);
    EXPECT_NEAR (strongest (true, false), 255, 2);
    EXPECT_NEAR (strongest (false, true), 255, 2);
}
