// The art program's other files (command lists, marks, craft meshes), its repeatability,
// the amp editors' gate on what it installs, and damaged and hand-made art files read
// through the lookup and opened in the editors.
#include "CheckoutPaths.h"
#include "face/ArtFolders.h"
#include "face/FactoryMissingEditor.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include "HandMadeArt.h"
#include "HostileTexts.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tonewell;

namespace
{
juce::File faces()
{
    return juce::File (TONEWELL_ART_FACES);
}

// One row drives each test that loops over the amps: the code makes the processor, the product
// names the art folder, and the variable points the lookup straight at a folder. Channels stand in
// program change order, the first being PC 0.
struct Amp
{
    const char* code;
    const char* product;
    const char* variable;
    juce::StringArray channels;
};

// A variable's name can't be derived from its product: MorrowgateAmp reads SOLVANE_ART_DIR. A
// channel moved here changes the PC number the command list has to give it.
const Amp amps[] = {
    { "Brlk", "BrassLarkAmp", "BRASSLARK_ART_DIR", { "CRUNCH", "CRUNCH TURBO", "HI-GAIN", "HI-GAIN TURBO" } },
    { "Tnfc", "TinFinchAmp", "TINFINCH_ART_DIR", { "CLEAN", "CLEAN TURBO", "CRUNCH", "CRUNCH TURBO", "HI-GAIN", "HI-GAIN TURBO" } },
    { "Cpwr", "CopperWrenAmp", "COPPERWREN_ART_DIR", { "CLEAN", "CLEAN TURBO", "CRUNCH", "CRUNCH TURBO", "HI-GAIN", "HI-GAIN TURBO" } },
    { "Slvn", "MorrowgateAmp", "SOLVANE_ART_DIR", { "CLEAN", "DIRTY" } },
    { "Mssd", "MossdenAmp", "MOSSDEN_ART_DIR", { "CLEAN", "EDGE", "CRUNCH", "HI-GAIN" } },
};

// Gives the program one argument, the folder to write into, and counts a failed start or a
// non-zero exit code as failure.
bool runArtProgram (const juce::File& out)
{
    juce::ChildProcess program;
    // Flags of 0 leave the child's output uncaptured. Nothing here reads a pipe, so a captured one
    // could fill up and stall the program.
    if (! program.start (juce::StringArray { TONEWELL_ART, out.getFullPathName() }, 0))
        return false;
    // Waits at most 240000 ms, four minutes, because the program draws the whole art set.
    program.waitForProcessToFinish (240000);
    return program.getExitCode() == 0;
}

// A little-endian uint32 at the offset.
uint32_t word (const juce::MemoryBlock& bytes, size_t offset)
{
    // There is no bounds check: the caller must know that four bytes follow the offset.
    const auto* p = static_cast<const uint8_t*> (bytes.getData()) + offset;
    // Putting the number together byte by byte works at any alignment and on any host byte order.
    // Each byte is widened first so that the top one can be shifted by 24 without running into a
    // sign bit. Bytes 10 01 00 00 in hex give 0x110, which is 272.
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}
} // namespace

TEST (ArtFiles, TheCommandListNamesEveryChannelAndControllerInThePanelsForm)
{
    for (const auto& amp : amps)
    {
        SCOPED_TRACE (amp.product);
        // Made inside the loop so that each amp's text is looked up in that amp's own built
        // folder.
        const ScopedEnv variable (amp.variable, faces().getChildFile (amp.product).getFullPathName().toStdString());
        const auto text = face::artText (amp.product, "midi.txt", amp.variable);
        juce::StringArray lines;
        lines.addLines (text);
        juce::StringArray rows;
        int headings = 0, notes = 0;
        for (const auto& line : lines)
        {
            // A tab makes the line a row, whatever it ends with, so this test comes before the one
            // for a full stop. Only the first tab splits, and padding is trimmed, so "PC 0", a tab
            // and "CRUNCH" become "PC 0=CRUNCH", which can be looked up as one exact string.
            if (line.containsChar ('\t'))
                rows.add (line.upToFirstOccurrenceOf ("\t", false, false).trim() + "=" + line.fromFirstOccurrenceOf ("\t", false, false).trim());
            else if (line.trim().endsWithChar ('.'))
                ++notes;
            else if (line.trim().isNotEmpty())
                ++headings;
        }
        // Program numbers start at 0, so BrassLarkAmp's four channels must be PC 0 to PC 3 in the
        // order of the table.
        for (int n = 0; n < amp.channels.size(); ++n)
            EXPECT_TRUE (rows.contains ("PC " + juce::String (n) + "=" + amp.channels[n])) << n;
        EXPECT_FALSE (rows.contains ("PC " + juce::String (amp.channels.size()), true));
        int controllers = 0;
        // The prefix takes in CC 20 to CC 29 and a plain CC 2 as well. A controller numbered
        // outside that range wouldn't be counted among the seven.
        for (const auto& row : rows)
            controllers += row.startsWith ("CC 2") ? 1 : 0;
        EXPECT_EQ (controllers, 7);
        EXPECT_TRUE (rows.contains ("CC 24=BASS") && rows.contains ("CC 25=MIDDLE") && rows.contains ("CC 26=TREBLE"));
        EXPECT_GE (headings, 2);
        EXPECT_GE (notes, 1);
    }
}

TEST (ArtFiles, MarksAreSvgAndCraftMeshesFollowTheirLayout)
{
    // Each face's own mark: its ring, and its figure inside (the wings, the crescent).
    struct Mark
    {
        const char* product;
        // A point on the 100 x 100 canvas the mark is drawn to, not in the SVG's own units. It has
        // to be moved if the figure is redrawn elsewhere.
        juce::Point<int> figure;
    };
    for (const auto& mark : { Mark { "BrassLarkAmp", { 50, 56 } }, Mark { "TinFinchAmp", { 50, 56 } }, Mark { "CopperWrenAmp", { 50, 56 } },
                              Mark { "MossdenAmp", { 25, 60 } } })
    {
        SCOPED_TRACE (mark.product);
        // A file that can't be read or isn't well-formed XML gives null, so the assertion must
        // come before the tag is looked at.
        const auto svg = juce::XmlDocument::parse (faces().getChildFile (mark.product).getChildFile ("mark.svg"));
        ASSERT_NE (svg, nullptr);
        EXPECT_TRUE (svg->hasTagName ("svg"));
        const auto drawable = juce::Drawable::createFromSVG (*svg);
        ASSERT_NE (drawable, nullptr);
        // The image starts fully transparent, so alpha found at a point can only come from the
        // mark.
        juce::Image drawn (juce::Image::ARGB, 100, 100, true);
        {
            // The block ends the graphics context before the pixels are read, so that drawing is
            // complete by then.
            juce::Graphics g (drawn);
            drawable->drawWithin (g, { 0, 0, 100, 100 }, juce::RectanglePlacement::centred, 1.0f);
        }
        // The ring crosses the middle of the top edge, four pixels down. A limit of 200 rather
        // than 255 leaves room for softened edges.
        EXPECT_GT (drawn.getPixelAt (50, 4).getAlpha(), 200) << "the ring";
        EXPECT_GT (drawn.getPixelAt (mark.figure.x, mark.figure.y).getAlpha(), 200) << "the figure";
    }

    const auto craft = faces().getChildFile ("MorrowgateAmp/craft");
    for (const char* kind : { "airship_city", "caravan", "acid_barge", "greenhouse", "jellyfish" })
    {
        SCOPED_TRACE (kind);
        // The kind gives the folder and both base names: "caravan" leads to caravan3d/caravan.mesh
        // and caravan3d/caravan.txt.
        const auto folder = craft.getChildFile (juce::String (kind) + "3d");
        juce::StringArray meshes { juce::String (kind) + ".mesh" };
        // The spinning parts a description names are meshes of the same folder.
        juce::StringArray lines;
        // A description that can't be read loads as empty text. It then yields no "hard" line and
        // fails the count below instead of passing unseen.
        lines.addLines (folder.getChildFile (juce::String (kind) + ".txt").loadFileAsString());
        int hards = 0;
        for (const auto& line : lines)
        {
            juce::StringArray words;
            words.addTokens (line, " \t", "");
            words.removeEmptyStrings();
            // Indexing an empty StringArray gives an empty string in JUCE, so blank lines need no
            // check of their own.
            if (words[0] == "spin")
            {
                EXPECT_GE (words.size(), 9) << line;
                // The second word is the mesh file's name. Two parts may spin the same mesh, which
                // is then checked once.
                meshes.addIfNotAlreadyThere (words[1]);
            }
            hards += words[0] == "hard" ? 1 : 0;
        }
        EXPECT_GE (hards, 1);
        for (const auto& name : meshes)
        {
            // JUCE appends loaded data to what a block already holds, so each mesh needs a fresh
            // block or the size check below would count the previous one too.
            juce::MemoryBlock bytes;
            ASSERT_TRUE (folder.getChildFile (name).loadFileAsData (bytes)) << name;
            // The header is 16 bytes. Its signature and both counts are read next, so a shorter
            // file has to stop here.
            ASSERT_GE (bytes.getSize(), 16u);
            EXPECT_EQ (std::memcmp (bytes.getData(), "CBMESH1", 7), 0);
            // The vertex count stands at byte 8 and the index count at byte 12. Indices come in
            // threes, one triangle each.
            const auto vertices = word (bytes, 8), indices = word (bytes, 12);
            EXPECT_GT (vertices, 0u);
            EXPECT_EQ (indices % 3, 0u);
            // The file must be exactly header, 40 bytes per vertex and 4 per index: 3 vertices and
            // 3 indices make 16 + 120 + 12 = 148 bytes. This has to be an assertion, since the
            // loops below trust the counts and would otherwise read past the block.
            ASSERT_EQ (bytes.getSize(), 16 + 40 * (size_t) vertices + 4 * (size_t) indices) << name;
            // Indices follow the last vertex and count from 0, so with 3 vertices the highest
            // allowed is 2.
            for (uint32_t i = 0; i < indices; ++i)
                ASSERT_LT (word (bytes, 16 + 40 * (size_t) vertices + 4 * i), vertices) << name;
            for (uint32_t v = 0; v < vertices; ++v)
            {
                // The position is the first 12 of a vertex's 40 bytes; the other 28 aren't
                // examined. Copying them out avoids reading floats through a pointer that may not
                // be aligned. NaN, infinity and any coordinate of 1000 or more, either way, are
                // refused.
                float position[3];
                std::memcpy (position, static_cast<const char*> (bytes.getData()) + 16 + 40 * v, sizeof position);
                for (const float p : position)
                    ASSERT_TRUE (std::isfinite (p) && std::abs (p) < 1000.0f) << name;
            }
        }
    }
}

TEST (ArtFiles, TwoRunsWriteTheSameBytes)
{
    // TemporaryFile only supplies a free name here, and the program fills a folder under it. A
    // folder with files in it needs the recursive delete at the end.
    juce::TemporaryFile temp ("again");
    const auto out = temp.getFile();
    ASSERT_TRUE (runArtProgram (out));
    const auto built = faces().findChildFiles (juce::File::findFiles, true);
    const auto again = out.getChildFile ("Faces").findChildFiles (juce::File::findFiles, true);
    // The loop below starts from the built files, so it finds missing or differing ones. Equal
    // counts also rule out extra files in the second run.
    EXPECT_EQ (built.size(), again.size());
    for (const auto& file : built)
    {
        // The relative path pairs the files: MossdenAmp/lamp-0.webp is compared with
        // Faces/MossdenAmp/lamp-0.webp under the new folder.
        const auto twin = out.getChildFile ("Faces").getChildFile (file.getRelativePathFrom (faces()));
        juce::MemoryBlock a, b;
        ASSERT_TRUE (file.loadFileAsData (a) && twin.loadFileAsData (b)) << file.getFullPathName();
        EXPECT_TRUE (a == b) << file.getRelativePathFrom (faces());
    }
    out.deleteRecursively();
}

TEST (ArtFiles, AmpEditorsOpenWithTheInstalledArtAndShowTheMissingScreenWithout)
{
    juce::TemporaryFile empty ("factory");
    ASSERT_TRUE (empty.getFile().createDirectory());
    for (const auto& amp : amps)
    {
        SCOPED_TRACE (amp.product);
        // An amp's variable alone is enough to supply its art, so one set outside the test would
        // keep the missing screen from opening. With it gone, the factory folder decides.
        unsetenv (amp.variable);
        for (const bool installed : { true, false })
        {
            // Set before the processor is made, so that neither it nor its editor can look
            // anywhere else.
            const ScopedEnv factory ("TONEWELL_FACTORY_DIR",
                                     (installed ? faces().getParentDirectory() : empty.getFile()).getFullPathName().toStdString());
            auto processor = products::createForCode (amp.code, juce::AudioProcessor::wrapperType_Standalone);
            ASSERT_NE (processor, nullptr);
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
            // A null editor also fails the cast below and would pass for an ordinary one in the
            // installed case, so it is ruled out first.
            ASSERT_NE (editor, nullptr);
            EXPECT_EQ (dynamic_cast<ui::FactoryMissingEditor*> (editor.get()) == nullptr, installed);
            // createEditor hands over ownership, and a JUCE editor still refers to its processor
            // while it is destroyed, so the editor has to go first.
            editor.reset();
        }
    }
    empty.getFile().deleteRecursively();
}

TEST (ArtFiles, AmpEditorsOpenOnHandMadeArtWithoutTheDamagedPieces)
{
    // Each amp's own art set with pieces made by hand: a knob whose header claims 16383 x
    // 16383 pixels, a lamp and a cabin layer linked to /dev/zero, a fader cap that is a pipe,
    // a mark of 5,000 nested groups, a command list of 100 KB that is not UTF-8, a craft mesh
    // linked to a device. The editor opens without them; with its background linked to a
    // device it opens the missing-art screen instead.
    juce::TemporaryFile temp ("handmade");
    ASSERT_TRUE (temp.getFile().createDirectory());
    // The factory folder doesn't exist, so a good factory copy can't stand in for a damaged piece.
    const ScopedEnv factory ("TONEWELL_FACTORY_DIR", temp.getFile().getChildFile ("no-factory").getFullPathName().toStdString());
    // The test relies on the first hostile mark being the nested one. The assertion below stops it
    // from quietly testing another mark if that list is reordered.
    const auto nested = hostile::marks().front();
    ASSERT_EQ (juce::String (nested.what), "5,000 nested groups");
    // In UTF-8 the byte E9 opens a three-byte character and can't be followed by another E9, so
    // the text is invalid from its first byte.
    const std::string latin1 (100 * 1024, '\xe9');
    for (const auto& amp : amps)
    {
        SCOPED_TRACE (amp.product);
        const auto folder = temp.getFile().getChildFile (amp.product);
        // The damage goes into a copy, since the other tests read the built art itself.
        ASSERT_TRUE (faces().getChildFile (amp.product).copyDirectoryTo (folder));
        // The same pieces are damaged for every amp, including names its own set lacks:
        // wheel_clean.webp belongs to Solvane's cabin alone and is simply an extra file elsewhere.
        ASSERT_TRUE (handmade::writeClaimedWebp (folder.getChildFile ("knob-tone.webp"), 16383, 16383));
        ASSERT_TRUE (handmade::linkToZero (folder.getChildFile ("lamp-0.webp")));
        ASSERT_TRUE (handmade::linkToZero (folder.getChildFile ("wheel_clean.webp")));
        ASSERT_TRUE (handmade::makePipe (folder.getChildFile ("fader-cap.webp")));
        ASSERT_TRUE (folder.getChildFile ("mark.svg").replaceWithData (nested.bytes.data(), nested.bytes.size()));
        ASSERT_TRUE (folder.getChildFile ("midi.txt").replaceWithData (latin1.data(), latin1.size()));
        // The link can only be put where the copied set has this folder, so the other amps skip
        // it.
        if (folder.getChildFile ("craft/caravan3d").isDirectory())
        {
            ASSERT_TRUE (handmade::linkToZero (folder.getChildFile ("craft/caravan3d/caravan.mesh")));
        }
        const ScopedEnv variable (amp.variable, folder.getFullPathName().toStdString());

        // Asks the lookup directly before any editor opens. This shows that the pieces are refused
        // there, not merely left undrawn by an editor.
        EXPECT_TRUE (face::loadArt (amp.product, "knob-tone.webp", amp.variable).isNull());
        EXPECT_TRUE (face::artText (amp.product, "midi.txt", amp.variable).isEmpty());
        EXPECT_TRUE (face::artMark (amp.product, amp.variable).isEmpty());
        const auto background = juce::String (amp.code) == "Mssd" ? "cockpit.webp" : "dashboard.webp";
        // The order matters: linking the background spoils the copy and isn't undone, so the pass
        // with a good background must come first.
        for (const bool backgroundLinked : { false, true })
        {
            if (backgroundLinked)
            {
                ASSERT_TRUE (handmade::linkToZero (folder.getChildFile (background)));
            }
            auto processor = products::createForCode (amp.code, juce::AudioProcessor::wrapperType_Standalone);
            ASSERT_NE (processor, nullptr);
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
            ASSERT_NE (editor, nullptr);
            EXPECT_EQ (dynamic_cast<ui::FactoryMissingEditor*> (editor.get()) != nullptr, backgroundLinked);
            editor.reset();
        }
    }
    temp.getFile().deleteRecursively();
}

TEST (ArtFiles, DamagedArtFilesGiveNoPictureAndNeverHang)
{
    // Files the program wrote, damaged the ways a disk, a copy or a hand can damage them,
    // read through the lookup as the editors read them.
    juce::TemporaryFile temp ("damaged");
    const auto folder = temp.getFile();
    ASSERT_TRUE (folder.createDirectory());
    // The lookup reads from the damaged folder, and the factory path leads nowhere, so an expected
    // null can't be covered up by a good copy.
    const ScopedEnv variable ("MOSSDEN_ART_DIR", folder.getFullPathName().toStdString());
    const ScopedEnv factory ("TONEWELL_FACTORY_DIR", "/nowhere");
    const auto mossden = faces().getChildFile ("MossdenAmp");
    juce::MemoryBlock sprite, stage, jpeg;
    ASSERT_TRUE (mossden.getChildFile ("lamp-0.webp").loadFileAsData (sprite));
    ASSERT_TRUE (mossden.getChildFile ("cockpit.webp").loadFileAsData (stage));
    ASSERT_TRUE (mossden.getChildFile ("sky-edge.jpg").loadFileAsData (jpeg));

    // Writes the bytes under the given name and reads that name back. The extension is part of the
    // case, as with JPEG bytes in a .webp file.
    auto read = [&folder] (const char* name, const juce::MemoryBlock& bytes)
    {
        folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
        return face::loadArt ("MossdenAmp", name, "MOSSDEN_ART_DIR");
    };
    // Takes the block by value, so the source stays whole and edits can be nested, as the "wide"
    // case does for two bytes. The offset must lie inside the block.
    auto edited = [] (juce::MemoryBlock bytes, size_t offset, uint8_t value)
    {
        static_cast<uint8_t*> (bytes.getData())[offset] = value;
        return bytes;
    };
    // The sprite has alpha, so it starts with a VP8X chunk: flags at 20, canvas size at 24.
    ASSERT_EQ (std::memcmp (static_cast<const char*> (sprite.getData()) + 12, "VP8X", 4), 0);
    // Bit 0x02 of the flags marks an animation. Adding it to the sprite's own flags keeps the
    // others, so that claim is the only change.
    const auto sprite16 = static_cast<const uint8_t*> (sprite.getData())[20];
    struct Case { const char* name; juce::MemoryBlock bytes; };
    // Thirty bytes are the 12-byte RIFF header, the 8-byte chunk header and its 10-byte body, with
    // no picture data after them. The canvas width is stored less one in three little-endian
    // bytes, so FF FF in the lower two means at least 65535 + 1 = 65536.
    const Case cases[] = {
        { "truncated.webp", juce::MemoryBlock (stage.getData(), stage.getSize() / 3) },
        { "header-only.webp", juce::MemoryBlock (sprite.getData(), 30) },
        { "jpeg-bytes.webp", jpeg },
        { "animated.webp", edited (sprite, 20, (uint8_t) (sprite16 | 0x02)) },
        { "wide.webp", edited (edited (sprite, 24, 0xff), 25, 0xff) },      // a canvas of 65536 px and more
        { "empty.webp", {} },
        { "empty.jpg", {} },
        { "truncated.jpg", juce::MemoryBlock (jpeg.getData(), 200) },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (read (c.name, c.bytes).isNull()) << c.name;
    // A folder can bear a picture's name too, and must read as no picture.
    ASSERT_TRUE (folder.getChildFile ("folder.webp").createDirectory());
    EXPECT_TRUE (face::loadArt ("MossdenAmp", "folder.webp", "MOSSDEN_ART_DIR").isNull());
    // The sound file still reads under its own name, whatever another file claims.
    EXPECT_TRUE (read ("webp-bytes.jpg", sprite).isValid());

    // Bytes overwritten and tails cut at random, with a fixed seed: whatever decodes stays
    // within the art limits.
    juce::Random random (20261218);
    for (const auto* source : { &sprite, &jpeg })
        for (int round = 0; round < 300; ++round)
        {
            // Each round damages a new copy, so changes don't pile up and a round depends only on
            // the seed.
            juce::MemoryBlock bytes (*source);
            auto* data = static_cast<uint8_t*> (bytes.getData());
            // One to eight writes. Two may hit the same byte, and one may write the value already
            // there.
            const int flips = 1 + random.nextInt (8);
            for (int i = 0; i < flips; ++i)
                data[random.nextInt ((int) bytes.getSize())] = (uint8_t) random.nextInt (256);
            // About half the rounds also lose their tail, at a random length shorter than the
            // source.
            if (random.nextBool())
                bytes.setSize ((size_t) random.nextInt ((int) bytes.getSize()));
            const auto image = read (source == &sprite ? "mutated.webp" : "mutated.jpg", bytes);
            // No picture is a fine result here. Only one that does decode is measured, against
            // 16383, the longest side WebP allows.
            if (image.isValid())
            {
                EXPECT_LE (image.getWidth(), 16383);
                EXPECT_LE (image.getHeight(), 16383);
            }
        }
    folder.deleteRecursively();
}
