// The screen an amp product shows when its art is not installed, and the gate that chooses
// between it and the face.
#include "face/AmpFaceEditor.h"
#include "face/FactoryMissingEditor.h"
#include "face/WebpWriter.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

using namespace tonewell;

namespace
{
// The product codes handed to createForCode; the screen test walks all five, so an amp left out
// here goes unchecked there.
const char* const ampCodes[] = { "Mssd", "Brlk", "Tnfc", "Cpwr", "Slvn" };

// Members are built in the order written: the temporary name, then the folder, then the variable
// that points at it. Nothing here creates the folder, so a test starts with no art in it.
struct FactoryMissingTest : ::testing::Test
{
    juce::TemporaryFile temp { "factory" };
    juce::File factory = temp.getFile();
    ScopedEnv factoryDir { "TONEWELL_FACTORY_DIR", factory.getFullPathName().toStdString() };
    // Runs before the members are destroyed. TemporaryFile removes a plain file or an empty
    // folder, not a filled one, so the pictures a test wrote have to go first.
    void TearDown() override { factory.deleteRecursively(); }
};

// The image starts transparent, so a spot the component leaves unpainted differs from the opaque
// fill and is counted by pixelsUnlike.
juce::Image paintOf (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// The match is exact, alpha included, with no tolerance: a faintly blended edge of a letter counts
// as unlike.
int pixelsUnlike (const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y) != colour ? 1 : 0;
    return count;
}
} // namespace

TEST_F (FactoryMissingTest, TheMessageNamesTheProductTheFolderAndWhatToDo)
{
    const auto message = ui::missingFolderMessage ("MossdenAmp");
    juce::StringArray lines;
    lines.addLines (message);
    ASSERT_GE (lines.size(), 7);
    EXPECT_EQ (lines[0], "MossdenAmp cannot find its data folder.");
    EXPECT_EQ (lines[1], "");
    EXPECT_TRUE (lines.contains (factory.getFullPathName())) << message;   // on a line of its own
    EXPECT_TRUE (message.contains ("TONEWELL_FACTORY_DIR"));
    // The step that installs the pictures, for everyone and for one user.
    EXPECT_TRUE (message.contains ("cmake --install build (as root")) << message;
    EXPECT_TRUE (message.contains ("cmake --install build --prefix ~/.local")) << message;
    // A null product name gives an empty name, and the space that follows it stays at the start of
    // the line.
    EXPECT_EQ (ui::missingFolderMessage (nullptr).upToFirstOccurrenceOf ("\n", false, false), " cannot find its data folder.");

    // With no folder named, every place looked in, each on a line of its own.
    ScopedEnv named { "TONEWELL_FACTORY_DIR", "" };
    // The space in this path shows that a folder name is printed whole, neither split nor quoted.
    ScopedEnv dataHome { "XDG_DATA_HOME", "/data home" };
    ScopedEnv dataDirs { "XDG_DATA_DIRS", "/one:/two" };
    const auto everywhere = ui::missingFolderMessage ("MossdenAmp");
    // The order matters as well: the user's data home comes first, then the entries of
    // XDG_DATA_DIRS split at the colon, each with the same subfolder added.
    EXPECT_TRUE (everywhere.contains ("It belongs in one of these places:\n\n/data home/quarrybell\n/one/quarrybell\n/two/quarrybell\n\n"))
        << everywhere;
}

TEST_F (FactoryMissingTest, EveryAmpWithoutArtShowsTheScreenAndKeepsPlaying)
{
    for (const char* code : ampCodes)
    {
        auto processor = products::createForCode (code, juce::AudioProcessor::wrapperType_VST3);
        ASSERT_NE (processor, nullptr) << code;
        ASSERT_TRUE (processor->hasEditor());
        // Declared after the processor, so the editor is destroyed first on each pass.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        auto* screen = dynamic_cast<ui::FactoryMissingEditor*> (editor.get());
        ASSERT_NE (screen, nullptr) << code;
        EXPECT_EQ (screen->getWidth(), 720);
        EXPECT_EQ (screen->getHeight(), 420);

        // Lettering in the text area, the fill everywhere else.
        const auto image = paintOf (*screen);
        EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0xff08080d));
        // The strip is the top 34 rows of the text area, inset 48 at both sides: 720 - 2 * 48 =
        // 624.
        EXPECT_GT (pixelsUnlike (image.getClippedImage ({ 48, 40, 624, 34 }), juce::Colour (0xff08080d)), 100) << code;
        EXPECT_EQ (pixelsUnlike (image.getClippedImage ({ 0, 0, 720, 40 }), juce::Colour (0xff08080d)), 0) << code;
    }
}

// The sizes sit at the edge of having room for text: 96 is twice the 48 inset and 80 twice the 40
// above the text. One size is a pixel too narrow, one a pixel too short, and the last leaves
// nothing between the insets.
TEST_F (FactoryMissingTest, ATinyEditorShowsOnlyTheFill)
{
    auto processor = products::createForCode ("Mssd", juce::AudioProcessor::wrapperType_VST3);
    ui::FactoryMissingEditor screen (dynamic_cast<AmpProcessor&> (*processor));
    for (const auto size : { juce::Point<int> (95, 300), juce::Point<int> (600, 79), juce::Point<int> (96, 80) })
    {
        screen.setSize (size.x, size.y);
        EXPECT_EQ (pixelsUnlike (paintOf (screen), juce::Colour (0xff08080d)), 0) << size.x << "x" << size.y;
    }
}

TEST_F (FactoryMissingTest, TheGateFileOpensTheFaceFileByFile)
{
    juce::Image art (juce::Image::RGB, 32, 18, true);
    art.clear (art.getBounds(), juce::Colours::darkslateblue);

    // Mossden's gate is the cockpit; the others' the dashboard. A dashboard alone opens none
    // of Mossden, and a product's own variable folder counts as well.
    ASSERT_TRUE (face::writeWebp (factory.getChildFile ("Faces/BrassLarkAmp/dashboard.webp"), art, 70.0f));
    // Mossden gets the file that opens BrassLark, yet its case below expects the missing screen.
    ASSERT_TRUE (face::writeWebp (factory.getChildFile ("Faces/MossdenAmp/dashboard.webp"), art, 70.0f));
    juce::TemporaryFile own ("art");
    ASSERT_TRUE (face::writeWebp (own.getFile().getChildFile ("dashboard.webp"), art, 70.0f));
    // The variable names the folder that holds the picture itself, with no Faces or product level
    // beneath it.
    const ScopedEnv tinFinchArt ("TINFINCH_ART_DIR", own.getFile().getFullPathName().toStdString());

    struct Case { const char* code; bool face; };
    for (const auto c : { Case { "Brlk", true }, Case { "Tnfc", true }, Case { "Mssd", false }, Case { "Cpwr", false }, Case { "Slvn", false } })
    {
        auto processor = products::createForCode (c.code, juce::AudioProcessor::wrapperType_VST3);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        ASSERT_NE (editor, nullptr);
        // Any editor other than the missing screen counts as the face.
        EXPECT_EQ (dynamic_cast<ui::FactoryMissingEditor*> (editor.get()) == nullptr, c.face) << c.code;
    }
    own.getFile().deleteRecursively();

    // A product without a gate gives null, so callers check before reading the gate's fields.
    EXPECT_EQ (face::faceGateFor ("Tonewell"), nullptr);
    // The variable's prefix differs from the product's name, so it cannot be worked out from that
    // name.
    EXPECT_STREQ (face::faceGateFor ("MorrowgateAmp")->artVariable, "SOLVANE_ART_DIR");
}
