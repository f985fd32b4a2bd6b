// Art lookup file by file (the product's variable first, then the Faces folder) and the
// decoding of what is found, including damaged and mislabelled files.
#include "face/ArtFolders.h"
#include "face/WebpWriter.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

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
}
