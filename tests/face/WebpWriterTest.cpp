// WebP output for the web-face exports: alpha only when needed, quality limits, the three
// sizes of a set, shrinking, and failures reported instead of pretended.
#include "face/ArtFolders.h"
#include "face/WebpWriter.h"

#include <gtest/gtest.h>

using namespace tonewell;

namespace
{
// The temporary file serves only for its unique name, at which SetUp makes a folder. It must be
// declared before folder, which is initialised from it. If the folder cannot be made, the fatal
// assertion keeps the test body from running.
struct WebpWriterTest : ::testing::Test
{
    juce::TemporaryFile temp { "webp" };
    juce::File folder = temp.getFile();
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }
};

// Both gradient colours are opaque, so even an ARGB image from here has no see-through pixel. The
// gradient also gives the encoder something that changes across the picture.
juce::Image painted (int width, int height, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image (format, width, height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::gold, 0, 0, juce::Colours::purple, (float) width, (float) height, false));
    g.fillAll();
    return image;
}

// A missing file gives an empty block rather than an error, so it compares unequal to any file
// that was written.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// ALPH is the tag of the chunk in which a lossy WebP file keeps its alpha. The string is built
// with an explicit size because the data holds zero bytes, which would otherwise end it early.
bool hasAlphaChunk (const juce::File& file)
{
    const auto bytes = bytesOf (file);
    const auto* data = static_cast<const char*> (bytes.getData());
    return std::string (data, bytes.getSize()).find ("ALPH") != std::string::npos;
}

juce::Image decoded (const juce::File& file)
{
    const auto bytes = bytesOf (file);
    return face::decodeArtWebp (bytes.getData(), bytes.getSize());
}
} // namespace

TEST_F (WebpWriterTest, KeepsAlphaOnlyWhenAPixelIsNotOpaque)
{
    // The format is ARGB but each pixel is opaque, so the missing chunk shows that the pixels
    // decide and not the format.
    auto opaque = painted (32, 32);
    ASSERT_TRUE (face::writeWebp (folder.getChildFile ("opaque.webp"), opaque, 70.0f));
    EXPECT_FALSE (hasAlphaChunk (folder.getChildFile ("opaque.webp")));

    // JUCE images share their pixels when copied by value; createCopy keeps the hole out of the
    // opaque picture.
    auto holed = opaque.createCopy();
    holed.setPixelAt (3, 3, juce::Colours::transparentBlack);
    ASSERT_TRUE (face::writeWebp (folder.getChildFile ("holed.webp"), holed, 70.0f));
    EXPECT_TRUE (hasAlphaChunk (folder.getChildFile ("holed.webp")));

    ASSERT_TRUE (face::writeWebp (folder.getChildFile ("rgb.webp"), painted (32, 32, juce::Image::RGB), 70.0f));
    EXPECT_FALSE (hasAlphaChunk (folder.getChildFile ("rgb.webp")));
}

TEST_F (WebpWriterTest, LimitsTheQualityToItsRange)
{
    const auto image = painted (48, 27);
    // Each quality out of range must give the very bytes of the nearest limit: 120 those of 100,
    // and -5 those of 0.
    struct Case { float asked, written; };
    for (const auto c : { Case { 120.0f, 100.0f }, Case { -5.0f, 0.0f } })
    {
        ASSERT_TRUE (face::writeWebp (folder.getChildFile ("asked.webp"), image, c.asked));
        ASSERT_TRUE (face::writeWebp (folder.getChildFile ("written.webp"), image, c.written));
        EXPECT_EQ (bytesOf (folder.getChildFile ("asked.webp")), bytesOf (folder.getChildFile ("written.webp"))) << c.asked;
    }
}

TEST_F (WebpWriterTest, RefusesWhatItCannotWriteAndKeepsTheOldFile)
{
    EXPECT_FALSE (face::writeWebp (folder.getChildFile ("null.webp"), {}, 70.0f));
    EXPECT_FALSE (folder.getChildFile ("null.webp").exists());

    // WebP allows at most 16383 pixels a side, so this image is one too wide. As with the null
    // image, no file may be left behind.
    EXPECT_FALSE (face::writeWebp (folder.getChildFile ("wide.webp"), juce::Image (juce::Image::RGB, 16384, 1, true), 70.0f));
    EXPECT_FALSE (folder.getChildFile ("wide.webp").exists());

    // The target's parent is a file: the write fails and says so.
    ASSERT_TRUE (folder.getChildFile ("blocker").replaceWithText ("x"));
    EXPECT_FALSE (face::writeWebp (folder.getChildFile ("blocker/inside.webp"), painted (8, 8), 70.0f));
    // A sprite needs a folder inside the one it is given, which is a plain file here, so the
    // result is void instead of a path.
    EXPECT_TRUE (face::writeSprite (folder.getChildFile ("blocker"), "knob", painted (8, 8)).isVoid());
}

TEST_F (WebpWriterTest, ASetHasThreeSizesAndNamesThem)
{
    juce::StringArray failed;
    // The sizes are the whole, the half and the quarter. The odd one is the quarter's height: 1882
    // / 4 = 470.5 becomes 470.
    const auto set = face::writeWebpSet (folder, "poster", painted (3344, 1882), "poster", 80.0f, &failed);
    EXPECT_TRUE (failed.isEmpty());
    ASSERT_TRUE (set.isObject());

    // The properties keep the order in which they were set, so they can be checked by index. Each
    // value is a file name, as the one for the half size shows.
    auto* properties = set.getDynamicObject();
    ASSERT_EQ (properties->getProperties().size(), 3);
    EXPECT_EQ (properties->getProperties().getName (0).toString(), "poster");
    EXPECT_EQ (properties->getProperties().getName (1).toString(), "poster1x");
    EXPECT_EQ (properties->getProperties().getName (2).toString(), "posterHalf");
    EXPECT_EQ (set["posterHalf"].toString(), "poster@half.webp");

    struct Size { const char* file; int w, h; };
    for (const auto s : { Size { "poster.webp", 3344, 1882 }, Size { "poster@1x.webp", 1672, 941 }, Size { "poster@half.webp", 836, 470 } })
    {
        const auto image = decoded (folder.getChildFile (s.file));
        EXPECT_EQ (image.getWidth(), s.w) << s.file;
        EXPECT_EQ (image.getHeight(), s.h) << s.file;
    }

    EXPECT_TRUE (face::writeWebpSet (folder, "none", {}, "none", 70.0f).isVoid());
}

TEST_F (WebpWriterTest, ASetReportsTheFilesItCouldNotWrite)
{
    // A folder takes the name of the middle file, and the file inside keeps it from being removed
    // as an empty one, so this write cannot succeed.
    ASSERT_TRUE (folder.getChildFile ("cabin@1x.webp").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("cabin@1x.webp/keep").replaceWithText ("in the way"));
    juce::StringArray failed;
    const auto set = face::writeWebpSet (folder, "cabin", painted (40, 20), "cabin", 70.0f, &failed);
    // One failure does not void the set: the object still comes back, and the list names just the
    // blocked file.
    EXPECT_TRUE (set.isObject());
    EXPECT_EQ (failed, juce::StringArray ({ "cabin@1x.webp" }));
}

TEST (ShrinkImage, HalvesWhileMoreThanTwiceThenFits)
{
    struct Case { int fromW, fromH, toW, toH; };
    // Besides a plain reduction, the cases cover a target that ignores the proportions, sizes of 0
    // and -3, which become 1, and a target larger than the source, which is still met exactly.
    for (const auto c : { Case { 3344, 1882, 836, 470 }, Case { 3344, 1882, 10, 10 }, Case { 5, 5, 0, -3 }, Case { 10, 10, 40, 40 } })
    {
        auto image = painted (c.fromW, c.fromH);
        face::shrinkImage (image, c.toW, c.toH);
        EXPECT_EQ (image.getWidth(), juce::jmax (c.toW, 1));
        EXPECT_EQ (image.getHeight(), juce::jmax (c.toH, 1));
    }
}

TEST_F (WebpWriterTest, ASpriteGoesUnderSprites)
{
    // The returned path is relative to the folder that was passed in.
    EXPECT_EQ (face::writeSprite (folder, "knob-drive", painted (20, 20)).toString(), "sprites/knob-drive.webp");
    EXPECT_TRUE (folder.getChildFile ("sprites/knob-drive.webp").existsAsFile());
}

// The exports write their smallest files unless a caller names a quicker effort; a set and a
// sprite pass the effort to every file they write.
TEST_F (WebpWriterTest, SetsAndSpritesAreWrittenAtTheEffortGivenTheSmallestByDefault)
{
    juce::Image image (juce::Image::ARGB, 160, 90, true);
    // Noise compresses badly, which lets the effort make a difference to the bytes, and the fixed
    // seed gives the same picture on each run. The 0xff000000 below forces full alpha, so no alpha
    // data comes into it.
    juce::Random random (48);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    // shrinkImage changes the image it is given, so each size starts from its own copy of the
    // whole picture. Shrinking the half again for the quarter could give other pixels, and the
    // files are compared byte for byte.
    auto half = image.createCopy(), quarter = image.createCopy();
    face::shrinkImage (half, 80, 45);
    face::shrinkImage (quarter, 40, 22);

    // Writes one picture by itself and returns its bytes. Each call overwrites the same file,
    // which is fine because the bytes are already in memory; name only labels a failure.
    auto writtenAt = [this] (const juce::String& name, const juce::Image& picture, float quality, int effort) {
        EXPECT_TRUE (face::writeWebp (folder.getChildFile ("single.webp"), picture, quality, effort)) << name;
        return bytesOf (folder.getChildFile ("single.webp"));
    };
    for (const int effort : { 0, face::smallestFilesEffort })
    {
        SCOPED_TRACE (effort);
        face::writeWebpSet (folder, "set", image, "set", 80.0f, nullptr, effort);
        face::writeSprite (folder, "noise", image, effort);
        // The 80 passed to the set applies to its smallest file alone; the other two, like the
        // sprite, are expected at 70.
        EXPECT_EQ (bytesOf (folder.getChildFile ("set.webp")), writtenAt ("full", image, 70.0f, effort));
        EXPECT_EQ (bytesOf (folder.getChildFile ("set@1x.webp")), writtenAt ("half", half, 70.0f, effort));
        EXPECT_EQ (bytesOf (folder.getChildFile ("set@half.webp")), writtenAt ("quarter", quarter, 80.0f, effort));
        EXPECT_EQ (bytesOf (folder.getChildFile ("sprites/noise.webp")), writtenAt ("sprite", image, 70.0f, effort));
    }
    // Without this difference the comparisons above would pass even if the effort were dropped on
    // the way.
    EXPECT_NE (writtenAt ("quickest", image, 70.0f, 0), writtenAt ("smallest", image, 70.0f, face::smallestFilesEffort))
        << "the effort changes what is written";

    // No effort is named here. The files compared with are those left by the loop's last pass, so
    // smallestFilesEffort must stay last in its list.
    face::writeWebpSet (folder, "plain", image, "plain", 80.0f);
    face::writeSprite (folder, "plain", image);
    EXPECT_EQ (bytesOf (folder.getChildFile ("plain.webp")), bytesOf (folder.getChildFile ("set.webp")));
    EXPECT_EQ (bytesOf (folder.getChildFile ("sprites/plain.webp")), bytesOf (folder.getChildFile ("sprites/noise.webp")));
    EXPECT_EQ (bytesOf (folder.getChildFile ("plain@half.webp")), bytesOf (folder.getChildFile ("set@half.webp")));
}
