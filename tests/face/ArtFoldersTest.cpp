// Art lookup file by file (the product's variable first, then the Faces folder) and the
// reading and decoding of what is found, including damaged, mislabelled and hand-made files:
// devices, pipes, sizes beyond any art, text that is not UTF-8.
#include "face/ArtFolders.h"
#include "face/WebpWriter.h"

#include "HandMadeArt.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <unistd.h>

using namespace tonewell;

namespace
{
struct ArtFoldersTest : ::testing::Test
{
    juce::TemporaryFile factoryRoot { "factory" }, override { "override" };
    juce::File factory = factoryRoot.getFile(), mine = override.getFile();
    ScopedEnv factoryDir { "TONEWELL_FACTORY_DIR", factory.getFullPathName().toStdString() };

    void SetUp() override
    {
        ASSERT_TRUE (factory.getChildFile ("Faces/MossdenAmp").createDirectory());
        ASSERT_TRUE (mine.createDirectory());
    }

    void TearDown() override
    {
        factory.deleteRecursively();
        mine.deleteRecursively();
    }

    juce::File faces (const char* name) const { return factory.getChildFile ("Faces/MossdenAmp").getChildFile (name); }
};

juce::Image gradient (int width, int height, bool withHole)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::darkblue, (float) width, (float) height, false));
    g.fillAll();
    if (withHole)
        image.setPixelAt (0, 0, juce::Colours::transparentBlack);
    return image;
}
} // namespace

TEST_F (ArtFoldersTest, TheVariableWinsFileByFileElseTheFacesFolder)
{
    ASSERT_TRUE (faces ("cockpit.webp").replaceWithText ("faces"));
    ASSERT_TRUE (faces ("midi.txt").replaceWithText ("faces"));
    ASSERT_TRUE (mine.getChildFile ("midi.txt").replaceWithText ("mine"));
    ASSERT_TRUE (mine.getChildFile ("lever.webp").createDirectory());   // a folder named like a file
    ASSERT_TRUE (faces ("lever.webp").replaceWithText ("faces"));

    struct Case { const char* variableValue; const char* file; juce::File expected; };
    const Case cases[] = {
        { nullptr, "midi.txt", faces ("midi.txt") },
        { "", "midi.txt", faces ("midi.txt") },
        { mine.getFullPathName().toRawUTF8(), "midi.txt", mine.getChildFile ("midi.txt") },
        { mine.getFullPathName().toRawUTF8(), "cockpit.webp", faces ("cockpit.webp") },   // lacks it
        { mine.getFullPathName().toRawUTF8(), "lever.webp", faces ("lever.webp") },       // a folder there
        { "/nowhere/at/all", "midi.txt", faces ("midi.txt") },
    };
    for (const auto& c : cases)
    {
        std::optional<ScopedEnv> variable;
        if (c.variableValue != nullptr)
            variable.emplace ("MOSSDEN_ART_DIR", c.variableValue);
        else
            unsetenv ("MOSSDEN_ART_DIR");
        EXPECT_EQ (face::artPath ("MossdenAmp", c.file, "MOSSDEN_ART_DIR"), c.expected) << c.file;
    }

    EXPECT_EQ (face::artText ("MossdenAmp", "midi.txt", nullptr), "faces");
    EXPECT_TRUE (face::haveArt ("MossdenAmp", "cockpit.webp", "MOSSDEN_ART_DIR"));
    EXPECT_FALSE (face::haveArt ("MossdenAmp", "guard-open.webp", "MOSSDEN_ART_DIR"));
    EXPECT_FALSE (face::haveArt ("BrassLarkAmp", "dashboard.webp", "BRASSLARK_ART_DIR"));
}

TEST_F (ArtFoldersTest, AHomePrefixIsTheHomeFolder)
{
    const ScopedEnv home ("HOME", mine.getParentDirectory().getFullPathName().toStdString());
    ASSERT_TRUE (mine.getChildFile ("midi.txt").replaceWithText ("mine"));
    const ScopedEnv variable ("MOSSDEN_ART_DIR", ("~/" + mine.getFileName()).toStdString());
    EXPECT_EQ (face::artText ("MossdenAmp", "midi.txt", "MOSSDEN_ART_DIR"), "mine");
}

TEST_F (ArtFoldersTest, DecodesWebpByItsNameInAnyCaseAndRefusesWhatIsNotArt)
{
    const auto art = gradient (64, 36, true);
    ASSERT_TRUE (face::writeWebp (faces ("knob.webp"), art, 100.0f));
    ASSERT_TRUE (faces ("knob.webp").copyFileTo (faces ("KNOB.WEBP")));
    ASSERT_TRUE (faces ("knob.webp").copyFileTo (faces ("knob.png")));     // WebP bytes under a PNG name
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (art, png);
    ASSERT_TRUE (faces ("png.webp").replaceWithData (png.getData(), png.getDataSize()));   // and the reverse
    juce::MemoryBlock webp;
    faces ("knob.webp").loadFileAsData (webp);
    ASSERT_TRUE (faces ("cut.webp").replaceWithData (webp.getData(), webp.getSize() / 2));
    ASSERT_TRUE (faces ("empty.webp").create());
    ASSERT_TRUE (faces ("text.webp").replaceWithText ("RIFF but not really"));
    ASSERT_TRUE (faces ("folder.webp").createDirectory());

    for (const char* name : { "knob.webp", "KNOB.WEBP" })
    {
        const auto image = face::loadArt ("MossdenAmp", name, nullptr);
        ASSERT_EQ (image.getWidth(), 64) << name;
        EXPECT_EQ (image.getHeight(), 36);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (40, 20).getAlpha(), 255);
    }
    for (const char* name : { "png.webp", "cut.webp", "empty.webp", "text.webp", "folder.webp", "missing.webp" })
        EXPECT_TRUE (face::loadArt ("MossdenAmp", name, nullptr).isNull()) << name;

    // Other names are decoded by their content, whatever they claim to be.
    EXPECT_EQ (face::loadArt ("MossdenAmp", "knob.png", nullptr).getWidth(), 64);
}

TEST_F (ArtFoldersTest, PremultipliesAsTheArtWasPainted)
{
    // A half-transparent orange survives the round trip within one step (lossless-ish at 100).
    juce::Image art (juce::Image::ARGB, 16, 16, true);
    art.clear (art.getBounds(), juce::Colour (0x80ff8000));
    ASSERT_TRUE (face::writeWebp (faces ("half.webp"), art, 100.0f));
    const auto back = face::loadArt ("MossdenAmp", "half.webp", nullptr);
    ASSERT_TRUE (back.isValid());
    const auto original = art.getPixelAt (8, 8), decoded = back.getPixelAt (8, 8);
    EXPECT_NEAR (decoded.getAlpha(), original.getAlpha(), 1);
    EXPECT_NEAR (decoded.getRed(), original.getRed(), 3);
    EXPECT_NEAR (decoded.getGreen(), original.getGreen(), 3);
}

TEST_F (ArtFoldersTest, RefusesAnimatedAndOversizedWebp)
{
    // A VP8X header that claims animation, and one that claims 16384 pixels across.
    auto vp8x = [] (uint8_t flags, uint32_t widthMinusOne, uint32_t heightMinusOne)
    {
        std::vector<uint8_t> b = { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0, flags, 0, 0, 0 };
        for (int i = 0; i < 3; ++i)
            b.push_back ((uint8_t) (widthMinusOne >> (8 * i)));
        for (int i = 0; i < 3; ++i)
            b.push_back ((uint8_t) (heightMinusOne >> (8 * i)));
        const uint32_t riffSize = (uint32_t) b.size() - 8;
        for (int i = 0; i < 4; ++i)
            b[4 + (size_t) i] = (uint8_t) (riffSize >> (8 * i));
        return b;
    };
    const auto animated = vp8x (0x02, 9, 9), wide = vp8x (0x00, 16383, 9);
    EXPECT_TRUE (face::decodeArtWebp (animated.data(), animated.size()).isNull());
    EXPECT_TRUE (face::decodeArtWebp (wide.data(), wide.size()).isNull());
    EXPECT_TRUE (face::decodeArtWebp (nullptr, 0).isNull());

    // 89 bytes that claim 16383 x 16383 pixels: refused from the header, before a gigabyte
    // is set aside for them.
    const auto huge = handmade::claimedWebp (16383, 16383);
    ASSERT_EQ (huge.size(), 89u);
    WebPBitstreamFeatures features;
    ASSERT_EQ (WebPGetFeatures (huge.data(), huge.size(), &features), VP8_STATUS_OK);
    ASSERT_EQ (features.width, 16383);
    EXPECT_TRUE (face::decodeArtWebp (huge.data(), huge.size()).isNull());
    ASSERT_TRUE (faces ("huge.webp").replaceWithData (huge.data(), huge.size()));
    EXPECT_TRUE (face::loadArt ("MossdenAmp", "huge.webp", nullptr).isNull());
}

TEST_F (ArtFoldersTest, PicturesAreCappedByTheirPixelsForTheirKind)
{
    // A picture of a whole face may hold what the largest window shows; a control's piece a
    // good deal less. The cap counts pixels, whatever the shape.
    juce::Image piece (juce::Image::RGB, 1024, 1024, true), over (juce::Image::RGB, 1024, 1025, true);
    for (auto* image : { &piece, &over })
        image->clear (image->getBounds(), juce::Colours::darkslateblue);
    for (const auto& [name, image] : { std::pair { "piece.png", &piece }, std::pair { "over.png", &over } })
    {
        juce::MemoryOutputStream png;
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (*image, png));
        ASSERT_TRUE (faces (name).replaceWithData (png.getData(), png.getDataSize()));
    }
    // The same pictures as lossless WebP, decoded by the art's own decoder.
    for (const auto& [name, image] : { std::pair { "piece.webp", &piece }, std::pair { "over.webp", &over } })
    {
        const juce::Image argb = image->convertedToFormat (juce::Image::ARGB);
        const juce::Image::BitmapData pixels (argb, juce::Image::BitmapData::readOnly);
        uint8_t* encoded = nullptr;
        const auto size = WebPEncodeLosslessBGRA (pixels.data, argb.getWidth(), argb.getHeight(), pixels.lineStride, &encoded);
        ASSERT_GT (size, 0u);
        ASSERT_TRUE (faces (name).replaceWithData (encoded, size));
        WebPFree (encoded);
    }
    for (const char* stem : { "piece", "over" })
    {
        SCOPED_TRACE (stem);
        const bool over = juce::String (stem) == "over";
        for (const char* extension : { ".png", ".webp" })
        {
            const auto name = juce::String (stem) + extension;
            EXPECT_EQ (face::loadArt ("MossdenAmp", name.toRawUTF8(), nullptr, face::largestPiecePixels).isNull(), over) << name;
            EXPECT_EQ (face::loadArt ("MossdenAmp", name.toRawUTF8(), nullptr).getHeight(), over ? 1025 : 1024) << name;
        }
    }
}

TEST_F (ArtFoldersTest, OnlyPlainFilesWithinTheirSizeAreRead)
{
    // Under an art name: a link to a device, a pipe, a link to a folder, a file whose size
    // says more than any art (sparse, so it costs no disk), a text one byte over its limit.
    // None is read, and none keeps the reader waiting.
    ASSERT_TRUE (handmade::linkToZero (faces ("zero.webp")));
    ASSERT_TRUE (handmade::linkToZero (faces ("zero.txt")));
    ASSERT_TRUE (handmade::makePipe (faces ("pipe.webp")));
    ASSERT_TRUE (mine.createSymbolicLink (faces ("folder.webp"), true));
    ASSERT_TRUE (faces ("sparse.webp").create());
    ASSERT_EQ (truncate (faces ("sparse.webp").getFullPathName().toRawUTF8(), 300 << 20), 0);
    ASSERT_TRUE (faces ("long.txt").replaceWithText (juce::String::repeatedString ("x", (int) face::largestArtText + 1)));
    ASSERT_TRUE (faces ("limit.txt").replaceWithText (juce::String::repeatedString ("x", (int) face::largestArtText)));

    struct Case
    {
        const char* name;
        bool present;
    };
    const Case cases[] = {
        { "zero.webp", false }, { "zero.txt", false }, { "pipe.webp", false }, { "folder.webp", false },
        { "sparse.webp", true }, { "long.txt", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (face::haveArt ("MossdenAmp", c.name, nullptr), c.present);
        EXPECT_TRUE (face::loadArt ("MossdenAmp", c.name, nullptr).isNull());
        EXPECT_TRUE (face::artText ("MossdenAmp", c.name, nullptr).isEmpty());
        juce::MemoryBlock bytes;
        const auto limit = juce::String (c.name).endsWith (".txt") ? face::largestArtText : face::largestArtFile;
        EXPECT_FALSE (face::readArtBytes (faces (c.name), limit, bytes));
        EXPECT_EQ (bytes.getSize(), 0u);
    }
    EXPECT_EQ (face::artText ("MossdenAmp", "limit.txt", nullptr).length(), (int) face::largestArtText);

    // The variable's folder holds only a link to a device under the name: the Faces folder's
    // own file is the art.
    ASSERT_TRUE (faces ("midi.txt").replaceWithText ("faces"));
    ASSERT_TRUE (handmade::linkToZero (mine.getChildFile ("midi.txt")));
    const ScopedEnv variable ("MOSSDEN_ART_DIR", mine.getFullPathName().toStdString());
    EXPECT_EQ (face::artText ("MossdenAmp", "midi.txt", "MOSSDEN_ART_DIR"), "faces");
}

TEST_F (ArtFoldersTest, TextThatIsNotUtf8IsReadInOnePassWithEachStrayByteReplaced)
{
    // Latin-1 letters and a 0 byte each become U+FFFD; valid sequences stay as they are.
    const char bytes[] = "A\xe9" "B\xc3\xa9" "C\x00" "D\xed\xa0\x80" "E";
    ASSERT_TRUE (faces ("midi.txt").replaceWithData (bytes, sizeof (bytes) - 1));
    EXPECT_EQ (face::artText ("MossdenAmp", "midi.txt", nullptr),
               juce::String::fromUTF8 ("A\xef\xbf\xbd" "B\xc3\xa9" "C\xef\xbf\xbd" "D\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" "E"));

    // A whole command list of Latin-1 up to the limit is read at once, each byte a character.
    std::string latin1;
    for (int i = 0; (juce::int64) latin1.size() < face::largestArtText; ++i)
        latin1 += i % 61 == 60 ? '\n' : (char) (0xa0 + i % 96);
    ASSERT_TRUE (faces ("midi.txt").replaceWithData (latin1.data(), latin1.size()));
    const auto text = face::artText ("MossdenAmp", "midi.txt", nullptr);
    EXPECT_EQ (text.length(), (int) latin1.size());
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()));
}
