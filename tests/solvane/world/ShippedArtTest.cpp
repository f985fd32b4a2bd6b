// The shipped art source: which file a cabin picture comes from, decoding straight into the
// picture's mapped memory, the art folder override file by file, and the craft folder.
#include "solvane/world/CabinPicture.h"
#include "solvane/world/ShippedArt.h"

#include "face/WebpWriter.h"

#include "HandMadeArt.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tonewell;
using namespace tonewell::solvane;

namespace
{
// SOLVANE_ART_DIR set to a fresh folder for one test.
struct ArtFolder
{
    // Declared before folder, which takes its path from it. TemporaryFile only picks an unused
    // name, so the constructor still has to create the directory.
    juce::TemporaryFile temp;
    juce::File folder = temp.getFile();

    ArtFolder()
    {
        folder.createDirectory();
        // The environment belongs to the whole process, so only one ArtFolder may be alive at a
        // time. The tests make it before they call shippedArt.
        setenv ("SOLVANE_ART_DIR", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ArtFolder()
    {
        unsetenv ("SOLVANE_ART_DIR");
        folder.deleteRecursively();
    }
};

// Half-transparent red inside a clear border two pixels wide, so a decoded corner must have alpha
// 0 and the centre alpha 128. Both sides must be over 4 for any red to remain.
juce::Image square (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0x80ff0000));
    g.fillRect (2, 2, w - 4, h - 4);
    return image;
}
} // namespace

TEST (ShippedArt, CabinPicturesAreNamedByTheirLight)
{
    struct Case
    {
        const char* name;
        int light;
        const char* file;
    };
    // Light 0 is clean, 1 dirty and 2 flash, and values outside are clamped: 7 reads as flash and
    // -3 as clean. The dashboard is the exception, with no suffix at light 0.
    for (const auto& c : { Case { "dashboard", 0, "dashboard.webp" }, Case { "dashboard", 1, "dashboard_dirty.webp" },
                           Case { "wheel", 0, "wheel_clean.webp" }, Case { "needle_vario", 7, "needle_vario_flash.webp" },
                           Case { "glass", -3, "glass_clean.webp" } })
        EXPECT_EQ (cabinPictureFile (c.name, c.light), c.file);
}

TEST (ShippedArt, PicturesDecodeStraightIntoMappedMemoryAndBadFilesFail)
{
    ArtFolder art;
    ASSERT_TRUE (face::writeWebp (art.folder.getChildFile ("wheel_flash.webp"), square (20, 12), 100.0f));
    // Two kinds of bad file: one whose content is no WebP, and below it one with no bytes at all.
    art.folder.getChildFile ("front_clean.webp").replaceWithText ("not a picture");
    art.folder.getChildFile ("glass_dirty.webp").create();

    const auto options = shippedArt();
    CabinPicture picture;
    ASSERT_TRUE (options.picture ("wheel", 2, picture));
    EXPECT_EQ (picture.width, 20);
    EXPECT_EQ (picture.height, 12);
    ASSERT_EQ (picture.pixels.size(), 20u * 12u * 4u);
    // Row 6, column 10 of a picture 20 wide, at four bytes a pixel: byte (6 * 20 + 10) * 4 = 520.
    // With premultiplied alpha the red there would be near 128 instead of 255.
    const auto* centre = picture.pixels.data() + (6 * 20 + 10) * 4;
    EXPECT_GT (centre[0], 240) << "straight alpha: the red is not darkened";
    EXPECT_NEAR (centre[3], 128, 2);
    EXPECT_EQ (picture.pixels.data()[3], 0);

    // The same picture object is passed on, still holding 20 by 12 from the success above, so the
    // zeros show that a failed load clears it.
    for (auto [name, light] : { std::pair { "front", 0 }, std::pair { "glass", 1 }, std::pair { "drum_note", 0 } })
    {
        EXPECT_FALSE (options.picture (name, light, picture)) << name;
        EXPECT_EQ (picture.width, 0);
        EXPECT_EQ (picture.height, 0);
    }
    EXPECT_FALSE (decodeCabinPicture (nullptr, 0, picture));
}

TEST (ShippedArt, CraftComeFromTheFoldersCraftChildOnly)
{
    ArtFolder art;
    const auto options = shippedArt();
    // The right folder and file names, but one level too high.
    art.folder.getChildFile ("caravan3d").createDirectory();
    art.folder.getChildFile ("caravan3d/caravan.txt").replaceWithText ("spin fan.mesh 0 0 0 0 0 1 2\n");
    EXPECT_TRUE (options.text ("caravan3d/caravan.txt").empty()) << "not under craft/";

    const auto craft = art.folder.getChildFile ("craft");
    craft.getChildFile ("caravan3d").createDirectory();
    const char line[] = "spin fan.mesh 0 0 0 0 0 1 2\n";
    // Written as raw bytes because JUCE's replaceWithText turns line feeds into CR LF by default,
    // which would spoil the exact comparison below. The - 1 drops the terminating zero.
    craft.getChildFile ("caravan3d/caravan.txt").replaceWithData (line, sizeof (line) - 1);
    craft.getChildFile ("caravan3d/caravan.mesh").replaceWithData ("CBMESH1", 7);
    EXPECT_EQ (options.text ("caravan3d/caravan.txt"), "spin fan.mesh 0 0 0 0 0 1 2\n");
    // Seven bytes are too short for a mesh header, yet they come back as they are: this reader
    // hands over content without judging it.
    EXPECT_EQ (options.bytes ("caravan3d/caravan.mesh").size(), 7u);
    EXPECT_TRUE (options.text ("caravan3d").empty()) << "a folder reads as nothing";
    EXPECT_TRUE (options.bytes ("caravan3d/none.mesh").empty());
    EXPECT_TRUE (options.text ("").empty());

    // Names from the art (spin lines name files) never reach outside the craft folder.
    art.folder.getChildFile ("secret.txt").replaceWithText ("not craft");
    const auto outside = art.folder.getChildFile ("secret.txt").getFullPathName().toStdString();
    // Three ways out: a parent step at once, a parent step after a real folder, and an absolute
    // path.
    for (const std::string& name : { std::string ("../secret.txt"), std::string ("caravan3d/../../secret.txt"), outside })
    {
        EXPECT_TRUE (options.text (name).empty()) << name;
        EXPECT_TRUE (options.bytes (name).empty()) << name;
    }
    // A parent step that ends inside the craft folder is still allowed, so what counts is where
    // the path leads, not whether it contains dots.
    EXPECT_EQ (options.text ("caravan3d/../caravan3d/caravan.txt"), "spin fan.mesh 0 0 0 0 0 1 2\n");
}

TEST (ShippedArt, DevicesPipesAndHugeClaimsReadAsMissingArt)
{
    // Under the names the world reads: none is read, and none keeps the loader waiting.
    ArtFolder art;
    // Reading a zero device never ends, and opening a pipe for reading normally blocks until a
    // writer comes, so neither may be read like an ordinary file.
    ASSERT_TRUE (handmade::linkToZero (art.folder.getChildFile ("wheel_clean.webp")));
    ASSERT_TRUE (handmade::makePipe (art.folder.getChildFile ("glass_dirty.webp")));
    // 16383 is the largest side a WebP can state. Decoded at four bytes a pixel this claim would
    // need 16383 * 16383 * 4 bytes, about 1 GiB, however small the file is.
    ASSERT_TRUE (handmade::writeClaimedWebp (art.folder.getChildFile ("front_flash.webp"), 16383, 16383));
    const auto craft = art.folder.getChildFile ("craft/caravan3d");
    ASSERT_TRUE (craft.createDirectory());
    ASSERT_TRUE (handmade::linkToZero (craft.getChildFile ("caravan.mesh")));
    ASSERT_TRUE (handmade::makePipe (craft.getChildFile ("caravan.txt")));
    // 6000 lines of at least 13 bytes make 78000 bytes or more, so length alone has to rule this
    // file out.
    ASSERT_TRUE (craft.getChildFile ("rotor.txt").replaceWithText (juce::String::repeatedString ("hard 0 0 0 1\n", 6000)));

    const auto options = shippedArt();
    CabinPicture picture;
    for (auto [name, light] : { std::pair { "wheel", 0 }, std::pair { "glass", 1 }, std::pair { "front", 2 } })
    {
        EXPECT_FALSE (options.picture (name, light, picture)) << name;
        EXPECT_EQ (picture.width, 0) << name;
    }
    EXPECT_TRUE (options.bytes ("caravan3d/caravan.mesh").empty());
    EXPECT_TRUE (options.text ("caravan3d/caravan.txt").empty());
    EXPECT_TRUE (options.text ("caravan3d/rotor.txt").empty()) << "longer than any description";
}
