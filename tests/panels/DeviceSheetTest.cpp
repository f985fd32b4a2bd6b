// The DEVICE and PHOTO pictures: what the sheet says about a pack, where photo, icons and
// text go as the picture narrows, the icon cap, the shrinking of long lines, the icon
// stroke, and the rescaled photo kept between paints.
#include "../appkit/WebpFixture.h"
#include "../processor/RigProcessorFixture.h"
#include "editor/UiText.h"
#include "panels/DeviceSheet.h"
#include "panels/PhotoLoader.h"

#include <gtest/gtest.h>

namespace tw = tonewell;
using tw::DeviceSheet;

namespace
{
// UTF-8 bytes of the middle dot with a space on either side, so the joined lines expected below
// don't depend on the source file's encoding.
const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 ");

// A pack written by the shared fixture, with gear facts, controls and files added to its
// capture rig and top-level fields added to its rig.json.
void writeGearPack (const juce::File& devices, const juce::String& name, const nlohmann::json& top, const nlohmann::json& rig)
{
    // The shared fixture has to run first: it creates the rig.json that is then read back,
    // extended and rewritten whole.
    tw::test::writePack (devices, name, tw::test::linearCapture (0, 0.5f, 8));
    const auto file = devices.getChildFile (name).getChildFile ("rig.json");
    auto document = nlohmann::json::parse (file.loadFileAsString().toStdString());
    // Assigning by key replaces a field the fixture already wrote and adds one it didn't, so a
    // caller's value wins over the fixture's.
    for (const auto& [key, value] : top.items())
        document[key] = value;
    // These fields go to the first stage of the chain, the same stage the tests later hand to
    // describe as chain.front().
    for (const auto& [key, value] : rig.items())
        document["chain"][0][key] = value;
    file.replaceWithText (document.dump());
}

juce::Array<tw::device::DeviceLibrary::Pack> packsIn (const juce::File& folder)
{
    juce::Array<tw::device::DeviceLibrary::Pack> packs;
    tw::device::DeviceLibrary::walk (folder, false, packs, {}, 2, nullptr);
    return packs;
}

// Two parts of kind 1 and one of kind 5 make three icons, and three lines plus two make five lines
// of text. The layout tests below count on both numbers. Passing a null image gives a sheet
// without a photo.
DeviceSheet::Content sampleContent (juce::Image photo)
{
    DeviceSheet::Content c;
    c.parts = { { 1, 2 }, { 5, 1 } };
    c.linesA = { "Plexi Lead", "Brightwell", "tube: 2 " + dot.trimStart() + "diode" };
    c.linesB = { "1969" + dot + "S/N 4410", "MADE IN ENGLAND" };
    c.photo = std::move (photo);
    return c;
}

// Paints straight into an image, without a window or a message loop. The image starts out
// transparent and has the sheet's size, so pixel coordinates are the sheet's own coordinates.
juce::Image paint (DeviceSheet& sheet, int w, int h)
{
    sheet.setBounds (0, 0, w, h);
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    sheet.paint (g);
    return image;
}

// Asks for low green and blue as well as high red, so white or grey text doesn't pass as part of
// the red photo.
bool reddish (juce::Colour c) { return c.getRed() > 180 && c.getGreen() < 80 && c.getBlue() < 80; }
} // namespace

TEST (DeviceSheet, DescribesThePackAndItsCaptureRig)
{
    juce::TemporaryFile folder;
    const auto devices = folder.getFile();
    // TemporaryFile only picks a free path, so the folder has to be made before packs can be
    // written into it.
    devices.createDirectory();
    const auto gain = nlohmann::json { { "name", "Gain" }, { "role", "gain" }, { "values", { "1", "2", "3", "4", "5" } } };
    const auto voice = nlohmann::json { { "name", "Voice" }, { "values", { "A", "B" } } };
    // Eight files in all: five Gain positions with Voice A and three of the same positions with
    // Voice B. The sheet is expected to say 5 captures on the dial, so the second voice's files
    // don't add to the number.
    nlohmann::json files = nlohmann::json::array();
    for (const char* g : { "1", "2", "3", "4", "5" })
        files.push_back ({ { "file", std::string ("models/a") + g + ".nam" }, { "settings", { { "Gain", g }, { "Voice", "A" } } } });
    for (const char* g : { "1", "3", "5" })
        files.push_back ({ { "file", std::string ("models/b") + g + ".nam" }, { "settings", { { "Gain", g }, { "Voice", "B" } } } });
    // The padding around modeled_by and serial_number must be gone from the finished lines, and
    // the year is given as a number but shown as text. Differing designed_in and made_in values
    // share one line.
    writeGearPack (devices, "Plexi Lead", { { "modeled_by", " Ana Ruiz " } },
                   { { "circuit", "tube:2, bjt, fet:0, foo:3, ic:20" },
                     { "gear", { { "make", "Brightwell" }, { "model", "P50" }, { "year", 1969 }, { "serial_number", " 4410 " },
                                 { "designed_in", "England" }, { "made_in", "Wales" } } },
                     { "controls", { gain, voice } },
                     { "files", files } });
    const auto packs = packsIn (devices);
    ASSERT_EQ (packs.size(), 1);
    // This reference points into packs, so packs must neither change nor go away while the stage
    // is in use.
    const auto& stage = packs.getReference (0).rigFile.chain.front();

    const auto c = DeviceSheet::describe (packs, 0, &stage);
    juce::StringArray linesA, linesB;
    linesA.add ("Plexi Lead");
    linesA.add ("Brightwell");
    // The circuit text is split at its commas only and each piece keeps its leading space, so
    // "tube:2, bjt" is expected with two spaces after the dot. Entries that get no icon, fet:0 and
    // foo:3, still appear in this line.
    linesA.add ("tube:2" + dot + " bjt" + dot + " fet:0" + dot + " foo:3" + dot + " ic:20");
    linesA.add ("5 CAPTURES ON THE DIAL");
    linesB.add ("1969" + dot + "S/N 4410");
    linesB.add ("DESIGNED IN England" + dot + "MADE IN Wales");
    linesB.add ("CAPTURED BY Ana Ruiz");
    EXPECT_EQ (c.linesA, linesA);
    EXPECT_EQ (c.linesB, linesB);
    // Pairs of icon kind and count. tube:2 gives {1, 2}, bjt without a number counts as one, fet:0
    // and the unknown foo:3 are dropped, and ic:20 is cut to 12.
    EXPECT_EQ (c.parts, (std::vector<tw::CircuitPart> { { 1, 2 }, { 2, 1 }, { 6, 12 } }));
    EXPECT_FALSE (c.photo.isValid());
    // The counts above add up to 2 + 1 + 12 = 15, but the total is capped at 12 as well, the
    // number of icons drawn.
    EXPECT_EQ (DeviceSheet::partCount (c.parts), 12);
}

// Equal countries collapse into one MADE IN line, and a country left empty adds nothing. The count
// follows the captured files, not the control's value list: Drive lists two values in the first
// case, yet one file gives "1 CAPTURE", in the singular.
TEST (DeviceSheet, OriginAndCountLinesFollowWhatThePackStates)
{
    const struct
    {
        const char* designed;
        const char* made;
        int captures;
        juce::StringArray expectB;
        const char* expectCount;
    } cases[] = {
        { "USA", "USA", 1, { "MADE IN USA" }, "1 CAPTURE ON THE DIAL" },
        { "", "Japan", 2, { "MADE IN Japan" }, "2 CAPTURES ON THE DIAL" },
        { "Germany", "", 0, { "DESIGNED IN Germany" }, nullptr },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        juce::TemporaryFile folder;
        folder.getFile().createDirectory();
        nlohmann::json files = nlohmann::json::array();
        for (int i = 0; i < c.captures; ++i)
            files.push_back ({ { "file", "models/c" + std::to_string (i) + ".nam" }, { "settings", { { "Drive", std::to_string (i) } } } });
        nlohmann::json rig = { { "gear", { { "model", "M" }, { "designed_in", c.designed }, { "made_in", c.made } } } };
        // With no captures the rig gets neither files nor controls, rather than two empty lists.
        if (c.captures > 0)
        {
            rig["files"] = files;
            rig["controls"] = { { { "name", "Drive" }, { "role", "gain" }, { "values", { "0", "1" } } } };
        }
        writeGearPack (folder.getFile(), "Unit" + juce::String (++n), nlohmann::json::object(), rig);
        const auto packs = packsIn (folder.getFile());
        ASSERT_EQ (packs.size(), 1);
        const auto sheet = DeviceSheet::describe (packs, 0, &packs.getReference (0).rigFile.chain.front());
        EXPECT_EQ (sheet.linesB, c.expectB) << c.made;
        EXPECT_EQ (sheet.linesA.contains (c.expectCount != nullptr ? c.expectCount : "CAPTURE"), c.expectCount != nullptr) << c.made;
    }
}

TEST (DeviceSheet, PhotoComesFromThePackAndABrokenOneIsLeftOut)
{
    juce::TemporaryFile folder;
    const auto devices = folder.getFile();
    devices.createDirectory();
    const auto webp = tw::test::encodeWebp (tw::test::solid (40, 30, juce::Colours::red));
    // Two pictures that decode, one cut to a third of its bytes, one that is plain text, one whose
    // file is never written, and one whose path leaves its own pack. The last names A Good's
    // photo, which does decode, so it is refused for its path and not for its content.
    const struct
    {
        const char* pack;
        const char* picture;
        juce::MemoryBlock bytes;
        bool shown;
    } cases[] = {
        { "A Good", "photo.webp", webp, true },
        { "B Png", "photo.png", tw::test::encodePng (tw::test::solid (4, 3, juce::Colours::red)), true },
        { "C Cut", "photo.webp", juce::MemoryBlock (webp.getData(), webp.getSize() / 3), false },
        { "D Text", "photo.webp", juce::MemoryBlock ("not a picture", 13), false },
        { "E Missing", "photo.webp", {}, false },
        { "F Outside", "../A Good/photo.webp", {}, false },
    };
    for (const auto& c : cases)
    {
        writeGearPack (devices, c.pack, { { "picture", c.picture } }, { { "gear", { { "model", "M" } } } });
        // Cases without bytes write nothing. For F Outside the path resolves to A Good's photo, so
        // a write here would disturb that other case.
        if (c.bytes.getSize() > 0)
            devices.getChildFile (c.pack).getChildFile (c.picture).replaceWithData (c.bytes.getData(), c.bytes.getSize());
    }
    auto packs = packsIn (devices);
    // A broken or missing picture costs a pack only its photo: all six packs must still be listed.
    ASSERT_EQ (packs.size(), (int) std::size (cases));
    for (int i = 0; i < packs.size(); ++i)
    {
        const auto& pack = packs.getReference (i);
        for (const auto& c : cases)
        {
            // Packs are matched by title, so this check doesn't rely on the order in which the
            // folder walk returns them.
            if (pack.title == c.pack)
            {
                EXPECT_EQ (tw::PhotoLoader::read (pack, DeviceSheet::photoName (pack)).isValid(), c.shown) << c.pack;
                // describe leaves the photo empty even for the packs whose picture is readable.
                // Decoding is left to PhotoLoader, so describing a pack never waits for it.
                EXPECT_FALSE (DeviceSheet::describe (packs, i, nullptr).photo.isValid()) << "read apart: " << c.pack;
            }
        }
    }
    // Without packs nothing is described and nothing is read.
    EXPECT_TRUE (DeviceSheet::describe ({}, 0, nullptr).linesA.isEmpty());
}

// Photos are read on a worker: the request returns at once, the picture comes back on the
// message thread, and only the newest request of a living loader is answered.
TEST (DeviceSheet, PhotosArriveOnTheMessageThreadAndOnlyTheNewestCounts)
{
    juce::TemporaryFile folder;
    const auto devices = folder.getFile();
    devices.createDirectory();
    const auto red = tw::test::encodeWebp (tw::test::solid (40, 30, juce::Colours::red));
    const auto blue = tw::test::encodePng (tw::test::solid (4, 3, juce::Colours::blue));
    // Both files are called photo.bin although one holds WebP and the other PNG, so the format has
    // to be recognised from the bytes and not from the extension.
    for (const auto& [name, bytes] : { std::pair { "A Red", &red }, std::pair { "B Blue", &blue } })
    {
        writeGearPack (devices, name, { { "picture", "photo.bin" } }, { { "gear", { { "model", "M" } } } });
        devices.getChildFile (name).getChildFile ("photo.bin").replaceWithData (bytes->getData(), bytes->getSize());
    }
    const auto packs = packsIn (devices);
    ASSERT_EQ (packs.size(), 2);
    // Runs the message loop in 10 ms slices until the loader has answered, for about two seconds
    // at most. It reports no timeout itself; the checks after it would fail instead.
    const auto settle = [] (tw::PhotoLoader& loader) {
        for (int i = 0; i < 200 && loader.isPending(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    };

    tw::PhotoLoader loader;
    std::vector<juce::Image> got;
    const auto keep = [&got] (juce::Image image) {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        got.push_back (image);
    };
    loader.load (packs.getReference (0), "photo.bin", keep);
    loader.load (packs.getReference (1), "photo.bin", keep);
    // Answers are delivered through the message thread, which this test is occupying, so the
    // request must still be pending here and no picture can have arrived, however fast the worker
    // is.
    EXPECT_TRUE (loader.isPending());
    EXPECT_TRUE (got.empty()) << "nothing is decoded while the request is made";
    settle (loader);
    ASSERT_EQ (got.size(), 1u) << "the first request was overtaken";
    // The blue picture of the second request is 4 wide, the red one 40, so the width tells which
    // request was answered. This relies on A Red being listed before B Blue.
    EXPECT_EQ (got[0].getWidth(), 4);

    loader.load (packs.getReference (0), "photo.bin", keep);
    loader.cancel();
    // A fixed wait instead of settle, which returns as soon as nothing is pending and could so
    // miss an answer that comes late.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (got.size(), 1u) << "a cancelled request is not answered";

    {
        // The inner scope destroys the loader right after its request, while the read may still be
        // running. The callback must then stay uncalled.
        tw::PhotoLoader gone;
        gone.load (packs.getReference (0), "photo.bin", keep);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (got.size(), 1u) << "a loader that is gone answers nothing";
}

TEST (DeviceSheet, TextMovesUnderThePhotoWhenTheSideRoomRunsOut)
{
    const auto c = sampleContent (tw::test::solid (400, 300, juce::Colours::red));
    // Tall enough for the text over a photo at least 120 high: 56 + 22 + 5 x 17 + 14 + 120.
    const float H = 320.0f;
    // Icon column: e = min(0.8 H / 3, 46) = 46, so sc = 60; photo width 426.7.
    const float pw = 400.0f * H / 300.0f, sc = DeviceSheet::sideColumnWidth (c, { 900.0f, H });
    ASSERT_FLOAT_EQ (sc, 60.0f);
    const struct
    {
        float width;
        bool stacked;
    } cases[] = { { 1200.0f, false }, { pw + 14.0f + sc + 150.5f, false }, { pw + 14.0f + sc + 149.5f, true }, { 480.0f, true } };
    // Beside the photo the text needs 150 px after the 14 px gap and the icon column. With pw =
    // 426.7 and sc = 60 the switch lies at a width of 650.7, and the two middle cases sit half a
    // pixel to either side of it.
    for (const auto& k : cases)
    {
        const juce::Rectangle<float> plot { 6.0f, 6.0f, k.width, H };
        const auto device = DeviceSheet::layout (c, DeviceSheet::deviceMode, plot);
        ASSERT_TRUE (device.fits) << k.width;
        EXPECT_EQ (device.stacked, k.stacked) << k.width;
        EXPECT_EQ (device.sideBySide, ! k.stacked) << k.width;
        if (k.stacked)
        {
            EXPECT_GE (device.text.getY(), device.photo.getBottom() + 14.0f - 0.01f) << k.width;
        }
        else
        {
            EXPECT_GE (device.text.getX(), device.photo.getRight() + sc - 0.01f) << k.width;
        }
        // When the photo fits, PHOTO shows the same page as DEVICE.
        const auto photo = DeviceSheet::layout (c, DeviceSheet::photoMode, plot);
        EXPECT_EQ (photo.photo, device.photo);
        EXPECT_EQ (photo.text, device.text);
        EXPECT_EQ (photo.lines, device.lines);
    }

    // The painted pictures: red photo pixels left of the text side by side, above it when stacked.
    DeviceSheet sheet;
    sheet.setContent (c);
    // The sheet keeps 6 px free on each side, so 1212 x 332 gives the 1200 x 320 plot of the first
    // case, and 492 x 332 below gives the stacked 480 x 320 one.
    const auto wide = paint (sheet, 1212, 332);
    EXPECT_TRUE (reddish (wide.getPixelAt (409, 166)));
    EXPECT_FALSE (reddish (wide.getPixelAt (800, 166)));
    const auto narrow = paint (sheet, 492, 332);
    EXPECT_TRUE (reddish (narrow.getPixelAt (246, 60)));
    EXPECT_FALSE (reddish (narrow.getPixelAt (246, 300)));
}

TEST (DeviceSheet, AtMostTwelveIconsAreDrawn)
{
    DeviceSheet::Content c;
    // Kind 0 has no icon and its four parts are skipped. The ten of kind 1 come first and leave
    // room for two of the five of kind 5, so indices 10 and 11 are kind 5.
    c.parts = { { 1, 10 }, { 0, 4 }, { 5, 5 } };
    c.linesA = { "Stack" };
    EXPECT_EQ (DeviceSheet::partCount (c.parts), 12);
    for (const auto& plot : { juce::Rectangle<float> (6, 6, 600, 300), juce::Rectangle<float> (6, 6, 600, 120) })
    {
        const auto page = DeviceSheet::layout (c, DeviceSheet::deviceMode, plot);
        ASSERT_EQ (page.icons.size(), 12u);
        for (size_t i = 0; i < page.icons.size(); ++i)
            EXPECT_EQ (page.icons[i].kind, i < 10 ? 1 : 5);
    }
}

TEST (DeviceSheet, LongLinesShrinkNoFurtherThanTheirFloor)
{
    const juce::String longLine = "A VERY LONG DEVICE NAME THAT NEVER FITS A SMALL PICTURE";
    // The line's natural width at full size: 15 for the first line, 12 for the others, each with
    // its own letter spacing. Width grows in proportion to height, so 0.8 of the room gives 12.0
    // and 9.6, while 20 px would ask for far less and stops at the floors 11 and 9.
    const float firstWide = tw::ui::textWidth (longLine, tw::ui::font (15.0f), 0.06f);
    const float otherWide = tw::ui::textWidth (longLine, tw::ui::font (12.0f), 0.04f);
    const struct
    {
        bool first;
        float width;
        float expect;
    } cases[] = {
        { true, firstWide + 1.0f, 15.0f },
        { true, firstWide * 0.8f, 12.0f },
        { true, 20.0f, 11.0f },
        { false, otherWide + 1.0f, 12.0f },
        { false, otherWide * 0.8f, 9.6f },
        { false, 20.0f, 9.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (DeviceSheet::lineHeight (longLine, c.first, c.width), c.expect, 0.01f) << c.first << " " << c.width;
}

TEST (DeviceSheet, IconsAreCentredSquaresWithAStrokeOfTheirSize)
{
    // The transformer's two left leads run level from the box's left edge: the column
    // through them holds twice the stroke's width of ink.
    auto inkInColumn = [] (const juce::Image& image, int x) {
        // Adds up alpha instead of counting pixels, so a line's antialiased edges count by their
        // coverage and the sum is its thickness in pixels.
        float sum = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            sum += image.getPixelAt (x, y).getFloatAlpha();
        return sum;
    };
    juce::Image wide (juce::Image::ARGB, 40, 20, true);
    {
        // The Graphics ends with this block, so its drawing is complete before the pixels are
        // read.
        juce::Graphics g (wide);
        DeviceSheet::drawPartIcon (g, { 0.0f, 0.0f, 40.0f, 20.0f }, "transformer", juce::Colours::white);
    }
    // The icon's square in a 40 x 20 box is 20 wide and runs from x = 10 to 30, so column 12 lies
    // just inside its left edge, on the leads.
    EXPECT_NEAR (inkInColumn (wide, 12), 2 * 1.1f, 0.05f);
    for (int x : { 0, 1, 2, 3, 4, 5, 6, 7, 33, 34, 35, 36, 37, 38, 39 })
        EXPECT_EQ (inkInColumn (wide, x), 0.0f) << x;

    juce::Image small (juce::Image::ARGB, 8, 8, true);
    {
        juce::Graphics g (small);
        DeviceSheet::drawPartIcon (g, { 0.0f, 0.0f, 8.0f, 8.0f }, "transformer", juce::Colours::white);
    }
    // The stroke doesn't shrink in step with the icon: 1.1 at 20 px would come to 0.44 at 8 px,
    // but it is held at 1.0 so small icons stay visible.
    EXPECT_NEAR (inkInColumn (small, 0), 2 * 1.0f, 0.05f);

    juce::Image none (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (none);
        // A name without an icon draws nothing at all, not a placeholder.
        DeviceSheet::drawPartIcon (g, { 0.0f, 0.0f, 20.0f, 20.0f }, "valve", juce::Colours::white);
    }
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ (inkInColumn (none, x), 0.0f);
}

TEST (DeviceSheet, RescaledPhotoIsKeptForItsPixelSizeAndDroppedForANewPhoto)
{
    DeviceSheet sheet (DeviceSheet::photoMode);
    auto c = sampleContent (tw::test::solid (800, 600, juce::Colours::red));
    c.parts.clear();
    sheet.setContent (c);
    paint (sheet, 300, 200);
    const auto first = sheet.getScaledPhoto();
    ASSERT_TRUE (first.isValid());
    EXPECT_LT (first.getWidth(), 800);
    paint (sheet, 300, 200);
    // Comparing juce::Image objects asks whether they share the same pixel data, not whether they
    // look alike. Equality therefore proves the kept copy was used again, and since first still
    // holds the old data, a new copy can't pass for it.
    EXPECT_TRUE (sheet.getScaledPhoto() == first) << "the same pixel size rescales again";
    paint (sheet, 360, 260);
    EXPECT_FALSE (sheet.getScaledPhoto() == first);

    // Another photo of the same size: the old photo's copy must not be shown.
    c.photo = tw::test::solid (800, 600, juce::Colours::blue);
    // Photo size and sheet size are both unchanged here, so a copy kept by size alone would still
    // show red. Setting new content has to drop it.
    sheet.setContent (c);
    const auto shown = paint (sheet, 360, 260);
    const auto centre = shown.getPixelAt (180, 130);
    EXPECT_GT (centre.getBlue(), 200) << centre.toDisplayString (true);
    EXPECT_LT (centre.getRed(), 60);
}

TEST (DeviceSheet, WithoutAPhotoTheSheetFollowsThePlotHeight)
{
    auto c = sampleContent ({});
    const auto tall = DeviceSheet::layout (c, DeviceSheet::deviceMode, { 6, 6, 400, 220 });
    EXPECT_TRUE (tall.fits);
    EXPECT_EQ (tall.lines, DeviceSheet::allLines (c));
    // The full sheet centres its icon row.
    ASSERT_EQ (tall.icons.size(), 3u);
    // For a centred row the left and right ends add up to twice the centre, here 2 x (6 + 400 / 2)
    // = 412.
    EXPECT_NEAR (tall.icons.front().box.getX() + tall.icons.back().box.getRight(), 2.0f * (6.0f + 200.0f), 0.01f);

    const auto low = DeviceSheet::layout (c, DeviceSheet::deviceMode, { 6, 6, 400, 150 });
    // When the plot is too low, DEVICE still shows something: the first group of lines and the
    // icons, with linesB left out.
    EXPECT_FALSE (low.fits);
    EXPECT_EQ (low.lines, c.linesA);
    ASSERT_EQ (low.icons.size(), 3u);
    EXPECT_FLOAT_EQ (low.icons.front().box.getX(), 6.0f); // compact: left-aligned

    // In the same low plot PHOTO falls back to an empty page, because without a photo it has
    // nothing of its own to show.
    const auto photoLow = DeviceSheet::layout (c, DeviceSheet::photoMode, { 6, 6, 400, 150 });
    EXPECT_TRUE (photoLow.lines.isEmpty());
    EXPECT_TRUE (photoLow.icons.empty());
    EXPECT_TRUE (photoLow.photo.isEmpty());
}
