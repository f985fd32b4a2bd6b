// The gallery program as CI runs it: every picture it lists exists, has its size and shows
// more than one colour; the rig's own states are there at their design sizes.
#include "CheckoutPaths.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <set>

namespace
{
// The program runs once for the whole suite, and the tests only read what it left behind: the
// folder, its console output and its exit code. None of them may change the folder, since the
// others read it too.
struct GalleryRun : ::testing::Test
{
    static void SetUpTestSuite()
    {
        // This only picks an unused path in the temporary directory; nothing exists there until
        // the program writes to it.
        folder = new juce::TemporaryFile ("gallery");
        // The Solvane world's settled pictures converge over one frame, not sixteen: each
        // frame is seconds of the software renderer, and a picture's size and colours are
        // there from the first.
        setenv ("TONEWELL_WORLD_BURST", "1", 1);
        // The child inherits the environment, so the variable above has to be set before the
        // start.
        juce::ChildProcess program;
        ASSERT_TRUE (program.start (juce::StringArray { TONEWELL_GALLERY, folder->getFile().getFullPathName() }));
        // Reading goes on until the program closes its output, so a full pipe cannot stall it. The
        // wait below therefore comes second, and its 1140000 ms, or 19 minutes, count from the end
        // of the output.
        output = program.readAllProcessOutput();
        ASSERT_TRUE (program.waitForProcessToFinish (1140000)) << "the gallery did not finish";
        exitCode = static_cast<int> (program.getExitCode());
    }
    static void TearDownTestSuite()
    {
        // The folder has to go with its contents first, because the TemporaryFile destructor
        // deletes a plain file or an empty folder but not a full one.
        folder->getFile().deleteRecursively();
        delete folder;
        folder = nullptr;
    }

    // Maps each picture's name to its size: the line "rig-wide 1482 540" becomes shots["rig-wide"]
    // = { 1482, 540 }. The map sorts by name, so the order of the lines is lost, and a repeated
    // name keeps its last size.
    static std::map<juce::String, juce::Point<int>> manifest()
    {
        std::map<juce::String, juce::Point<int>> shots;
        juce::StringArray lines;
        lines.addLines (folder->getFile().getChildFile ("shots.txt").loadFileAsString());
        lines.removeEmptyStrings();
        for (const auto& line : lines)
        {
            // Two spaces in a row give an empty extra field, so such a line does not have three
            // fields and is skipped.
            const auto fields = juce::StringArray::fromTokens (line, " ", {});
            if (fields.size() == 3)
                shots[fields[0]] = { fields[1].getIntValue(), fields[2].getIntValue() };
        }
        return shots;
    }

    static inline juce::TemporaryFile* folder = nullptr;
    static inline juce::String output;
    // Stays at -1 if the set-up stops early, so the check for 0 that opens each test of this suite
    // fails.
    static inline int exitCode = -1;
};
} // namespace

TEST_F (GalleryRun, EveryPictureExistsWithItsSizeAndMoreThanOneColour)
{
    ASSERT_EQ (exitCode, 0) << output;
    const auto shots = manifest();
    // A missing shots.txt reads as empty text and gives an empty map; without this floor the loop
    // below would check nothing and pass.
    ASSERT_GE (shots.size(), 10u);
    const auto index = folder->getFile().getChildFile ("index.html").loadFileAsString();
    for (const auto& [name, size] : shots)
    {
        const auto file = folder->getFile().getChildFile (name + ".png");
        const auto image = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getWidth(), size.x) << name;
        EXPECT_EQ (image.getHeight(), size.y) << name;
        // The quotes make the whole file name match, so "rig-wide.png" is not found inside a
        // longer name that ends the same way.
        EXPECT_TRUE (index.contains ("\"" + name + ".png\"")) << name << " is on the contact sheet";

        std::set<juce::uint32> colours;
        // Samples every third pixel in both directions and stops at the sixteenth distinct colour,
        // so a colourful picture costs few reads and only a nearly flat one is scanned to its end.
        for (int y = 0; y < image.getHeight() && colours.size() < 16; y += 3)
            for (int x = 0; x < image.getWidth() && colours.size() < 16; x += 3)
                colours.insert (image.getPixelAt (x, y).getARGB());
        EXPECT_GE (colours.size(), 16u) << name << " is (nearly) a single colour";
    }
}

TEST_F (GalleryRun, TheRigsStatesAreDrawnAtTheirDesignSizes)
{
    ASSERT_EQ (exitCode, 0) << output;
    const auto shots = manifest();
    const std::pair<const char*, juce::Point<int>> expected[] = {
        { "rig-wide", { 1482, 540 } },         { "rig-wide-half-scale", { 741, 270 } }, { "rig-narrow", { 884, 540 } },
        { "rig-narrow-stretched", { 1188, 540 } }, { "rig-off-gate", { 1482, 540 } },       { "rig-off-limit", { 1482, 540 } },
        { "rig-all-off", { 1482, 540 } },      { "rig-levels-and-trim", { 1482, 540 } },
    };
    for (const auto& [name, size] : expected)
    {
        // This has to stop the test on a missing name, because at() below would throw.
        ASSERT_EQ (shots.count (name), 1u) << name;
        EXPECT_EQ (shots.at (name), size) << name;
    }
    for (const char* name : { "bass-strip", "menu-station-comp", "menu-power", "product-twel", "product-mssd" })
        EXPECT_EQ (shots.count (name), 1u) << name;

    // Switching a block off changes its picture.
    const auto on = juce::ImageFileFormat::loadFrom (folder->getFile().getChildFile ("rig-wide.png"));
    // Both pictures are read at the same coordinates, so the comparison relies on them having the
    // same size.
    const auto off = juce::ImageFileFormat::loadFrom (folder->getFile().getChildFile ("rig-off-delay.png"));
    int differing = 0;
    for (int y = 0; y < on.getHeight(); y += 2)
        for (int x = 0; x < on.getWidth(); x += 2)
            differing += on.getPixelAt (x, y) != off.getPixelAt (x, y) ? 1 : 0;
    // At 1482 x 540 every second pixel makes 741 x 270 = 200070 samples, so 500 is about a quarter
    // of a percent: more than a few stray pixels.
    EXPECT_GT (differing, 500);
}

TEST_F (GalleryRun, TheContactSheetKeepsThePartsOrderWhateverOrderTheyAreDrawnIn)
{
    ASSERT_EQ (exitCode, 0) << output;
    // The lines are read again here because manifest() returns them sorted by name.
    juce::StringArray lines;
    lines.addLines (folder->getFile().getChildFile ("shots.txt").loadFileAsString());
    lines.removeEmptyStrings();
    juce::StringArray names;
    for (const auto& line : lines)
        names.add (line.upToFirstOccurrenceOf (" ", false, false));
    const auto index = folder->getFile().getChildFile ("index.html").loadFileAsString();

    // Parts of the rig, the menus and the products, then the slow consoles (drawn first),
    // then the last part's last picture.
    const char* inOrder[] = { "rig-wide", "menu-station-comp", "product-twel", "dashboard-1993-ice", "solvane-console-dirty-1672",
                              "mossden-console-clean", "console-drive-menu-steps" };
    // Starting at -1 lets the first name sit at position 0. A name absent from the contact sheet
    // also gives -1, which is never greater than shown, so it fails as well.
    int listed = -1, shown = -1;
    for (const char* name : inOrder)
    {
        const int at = names.indexOf (name);
        ASSERT_GE (at, 0) << name;
        EXPECT_GT (at, listed) << name;
        listed = at;
        const int on = index.indexOf ("\"" + juce::String (name) + ".png\"");
        EXPECT_GT (on, shown) << name << " on the contact sheet";
        shown = on;
    }
    EXPECT_EQ (names[names.size() - 1], "console-drive-menu-steps");
}

// An option the program does not know is refused with its usage, not taken for the folder
// to draw the whole gallery into.
TEST (GalleryArguments, AnUnknownOptionGetsTheUsageAndDrawsNothing)
{
    const juce::TemporaryFile place ("gallery-arguments");
    ASSERT_TRUE (place.getFile().createDirectory());
    const juce::File wasHere = juce::File::getCurrentWorkingDirectory();
    // The child starts in this empty folder, so a folder it made from a relative name such as
    // "--help" would show up in the count below.
    place.getFile().setAsCurrentWorkingDirectory();
    juce::ChildProcess program;
    // Only the error stream is captured, so the usage text has to be written there to be found.
    const bool started = program.start (juce::StringArray { TONEWELL_GALLERY, "--help" }, juce::ChildProcess::wantStdErr);
    const auto output = started ? program.readAllProcessOutput() : juce::String();
    // The directory is restored before the first assertion that can leave the test, or later tests
    // in this process would run inside a deleted folder.
    wasHere.setAsCurrentWorkingDirectory();
    ASSERT_TRUE (started);
    EXPECT_TRUE (program.waitForProcessToFinish (60000));
    EXPECT_EQ (program.getExitCode(), 2u);
    EXPECT_TRUE (output.contains ("usage: tonewell_gallery")) << output;
    EXPECT_EQ (place.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    place.getFile().deleteRecursively();
}
