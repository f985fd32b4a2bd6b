// The amp console's web-face document: the files an export writes, the document's keys in
// their order, its CR LF text, the sprites' bounds against the decoded files, the channel
// lineup, and what a failing or refused export leaves behind.
#include "WebFaceFixture.h"

#include "products/Rig.h"

#include <optional>
#include <unistd.h>

namespace tonewell::face::test
{
namespace
{
// ordered_json keeps members in the order they were written, so comparing this list with == checks
// order, missing keys and extra keys in one step. An empty object gives an empty list.
std::vector<std::string> keysOf (const nlohmann::ordered_json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back (it.key());
    return keys;
}

// The leading block of the document; the first test appends the rest in order. tunerDial is not
// listed because that test sets its reach to 0. When it is written it comes directly after
// tunerStrip, so at the end of this block.
const std::vector<std::string> placeKeys {
    "format", "schema", "stage", "cabin", "cabin1x", "cabinHalf", "cabinScale", "drive", "keys", "keySize", "holes",
    "holeKeySize", "sliders", "sliderNames", "sliderCapAngle", "sliderCapLength", "faderCapLength", "faderCapSquash",
    "inMeter", "inFader", "outMeter", "outFader", "tuner", "lamps", "emblemFace", "emblemMark", "emblemLit", "version",
    "load", "memory", "preset", "gateDoor", "limiterDoor", "gateDoorAngle", "limiterDoorAngle", "meterDots", "lampDot",
    "readingPx", "readingsFit", "tunerStrip",
};

using WebFaceExport = WebFaceFixture;

TEST_F (WebFaceExport, WritesTheCabinSpritesAndDocumentInItsKeyOrderWithCrLf)
{
    // Both values sit at an edge: a count of 0 dots must come out as null with its key kept, while
    // a reach of 0 must drop the tunerDial key altogether. They are set before open(), which hands
    // places to the new console.
    places.meterDots = { 0, 3.0f };
    places.tunerDial.reach = 0.0f;
    open();
    // One opaque pixel at (10, 20) in a clear 40 x 30 image, so the opaque bounds must be x 10, y
    // 20, w 1, h 1 and not the size of the image.
    juce::Image extra (juce::Image::ARGB, 40, 30, true);
    extra.setPixelAt (10, 20, juce::Colours::white);
    console->extras = [&extra] (Console& c, const juce::File& dir, juce::DynamicObject& root, juce::DynamicObject& world) {
        root.setProperty ("productKey", 7);
        world.setProperty ("sky", "night");
        c.addSprite (dir, "dot", extra);
        c.addSprite (dir, "knob-drive", extra); // written again: first place, later bounds
        c.addSprite (dir, "clear", juce::Image (juce::Image::ARGB, 8, 8, true));
    };
    // extras leaves posterPlan alone, so there is no poster to wait for: the whole export ends
    // inside this call, and done.txt can be read straight after it without running a timer or the
    // message loop.
    console->exportForWeb (folder);

    EXPECT_EQ (readText (file ("done.txt")), "done");
    EXPECT_FALSE (file ("errors.txt").exists());
    // Full, half and quarter size: 3344 / 2 = 1672 and 1672 / 2 = 836. The half pixel of the odd
    // height is cut, not rounded up: 941 / 2 = 470.5 becomes 470.
    const struct
    {
        const char* name;
        int w, h;
    } cabin[] = { { "cabin.webp", 3344, 1882 }, { "cabin@1x.webp", 1672, 941 }, { "cabin@half.webp", 836, 470 } };
    for (const auto& c : cabin)
    {
        const auto image = decodeWebp (file (c.name));
        EXPECT_EQ (image.getWidth(), c.w) << c.name;
        EXPECT_EQ (image.getHeight(), c.h) << c.name;
    }

    const auto text = readText (file ("places.json"));
    ASSERT_TRUE (text.isNotEmpty());
    EXPECT_NE ((juce::uint8) text[0], 0xef) << "no byte-order mark";
    // Each search starts one past the last hit, or it would find the same line feed forever. i > 0
    // is tested first so that a line feed at the very start does not read text[-1].
    for (int i = text.indexOfChar ('\n'); i >= 0; i = text.indexOfChar (i + 1, '\n'))
        ASSERT_TRUE (i > 0 && text[i - 1] == '\r') << "every line ends in CR LF";

    const auto doc = readJson (file ("places.json"));
    auto expected = placeKeys;
    for (const char* key : { "lineup", "boostLevel", "look", "productKey", "world", "posters", "posterPatches", "spriteBounds" })
        expected.push_back (key);
    EXPECT_EQ (keysOf (doc), expected) << "no tuner dial at reach 0, no poster keys without a window";
    EXPECT_EQ (doc["format"], "tonewell-web-face");
    // nlohmann compares numbers by value, so a written 4.0 would also equal 4. The type is checked
    // on its own to keep the schema an integer in the text.
    EXPECT_TRUE (doc["schema"].is_number_integer());
    EXPECT_EQ (doc["schema"], 4);
    EXPECT_EQ (doc["cabin1x"], "cabin@1x.webp");
    EXPECT_TRUE (doc["meterDots"].is_null());
    EXPECT_EQ (doc["world"]["sky"], "night");
    EXPECT_EQ (doc["posters"], nlohmann::ordered_json::array());
    EXPECT_EQ (doc["drive"]["x"], (double) places.drive.getX());
    // This is 0.04f widened to double. The digits show that the float goes into the text as it is,
    // without being rounded back to 0.04.
    EXPECT_EQ (doc["look"]["keyTracking"], 0.03999999910593033);
    EXPECT_EQ (doc["look"]["tuner"]["idle"], "#b9a6ff59");
    // A null emblemLit is accepted, so the timing is compared only when an object was written.
    // 0.3500000834465027 is also what riseSeconds gives for k 220 and c 30 in the forms test.
    if (! doc["emblemLit"].is_null())
    {
        EXPECT_EQ (doc["emblemLit"]["riseSeconds"], 0.3500000834465027);
        EXPECT_EQ (doc["emblemLit"]["fallSeconds"], 0.3500000834465027);
        EXPECT_EQ (doc["emblemLit"]["sprite"], "sprites/emblem-lit.webp");
    }

    // The history patch comes first, always; the others only where something shows.
    const auto& patches = doc["posterPatches"];
    // Fatal on purpose: doc is const, and indexing an empty const array with [0] is undefined, so
    // the test has to stop before the next line.
    ASSERT_FALSE (patches.empty());
    EXPECT_EQ (patches[0]["name"], "history");
    EXPECT_EQ (keysOf (patches[0]), (std::vector<std::string> { "x", "y", "w", "h", "name" }));

    // Every sprite listed is a file whose opaque bounds are the listed ones.
    const auto& bounds = doc["spriteBounds"];
    const auto names = keysOf (bounds);
    ASSERT_GE (names.size(), 4u);
    // The console's four sprites come ahead of those that extras adds. knob-drive was added a
    // second time there and must still hold the first place, listed once.
    EXPECT_EQ (std::vector<std::string> (names.begin(), names.begin() + 4),
               (std::vector<std::string> { "knob-drive", "knob-tone", "slider-cap", "fader-cap" }));
    EXPECT_EQ (std::count (names.begin(), names.end(), "knob-drive"), 1);
    // The bounds now belong to the one-pixel image, not to the knob drawn first. ordered_json also
    // compares members in order, so x, y, w, h is part of what is checked.
    EXPECT_EQ (bounds["knob-drive"], (nlohmann::ordered_json { { "x", 10.0 }, { "y", 20.0 }, { "w", 1.0 }, { "h", 1.0 } }));
    EXPECT_EQ (bounds["clear"], (nlohmann::ordered_json { { "x", 0.0 }, { "y", 0.0 }, { "w", 0.0 }, { "h", 0.0 } }));
    // The bounds are measured again from the decoded file, so a listed name without a file, or an
    // encoding that moved an opaque edge, shows up here.
    for (const auto& name : names)
    {
        const auto decoded = decodeWebp (folder.getChildFile ("sprites/" + juce::String (name) + ".webp"));
        ASSERT_TRUE (decoded.isValid()) << name;
        const auto b = alphaBounds (decoded);
        EXPECT_EQ (bounds[name], (nlohmann::ordered_json { { "x", b.getX() }, { "y", b.getY() }, { "w", b.getWidth() }, { "h", b.getHeight() } }))
            << name;
    }
}

TEST_F (WebFaceExport, PlacesKeysFollowTheFaceGeometry)
{
    places.meterDots = { 1, 2.5f };
    places.tunerDial = { { 100.0f, 200.0f }, 30.0f, 0.7f, { 90, 180, 20, 10 } };
    // A mark without size still gets a lit box. 5 is added on each side, so x = 50 - 5 = 45, y =
    // 60 - 5 = 55, and width and height are 0 + 2 * 5 = 10.
    places.emblemMark = { 50.0f, 60.0f, 0.0f, 0.0f };
    open();
    console->exportForWeb (folder);
    const auto doc = readJson (file ("places.json"));
    EXPECT_EQ (doc["meterDots"], (nlohmann::ordered_json { { "count", 1 }, { "size", 2.5 } }));
    EXPECT_EQ (keysOf (doc["tunerDial"]), (std::vector<std::string> { "pivot", "reach", "sweep", "window" }));
    // 0.7f widened to double is not the double 0.7, so the expected value has to go through float
    // as well.
    EXPECT_EQ (doc["tunerDial"]["sweep"], (double) 0.7f);
    const auto keys = keysOf (doc);
    // A distance of 1 means that tunerDial follows tunerStrip directly. With both keys missing the
    // distance would be 0, so that cannot pass.
    EXPECT_EQ (std::find (keys.begin(), keys.end(), "tunerDial") - std::find (keys.begin(), keys.end(), "tunerStrip"), 1);
    if (! doc["emblemLit"].is_null())
    {
        EXPECT_EQ (doc["emblemLit"]["box"], (nlohmann::ordered_json { { "x", 45.0 }, { "y", 55.0 }, { "w", 10.0 }, { "h", 10.0 } }));
    }
}

TEST_F (WebFaceExport, LineupDescribesChannelsFacesAndCabinets)
{
    const struct
    {
        const char* code;
        const char* name;
        bool pairs;
    } products[] = { { "Mssd", "MossdenAmp", false }, { "Brlk", "BrassLarkAmp", true } };
    for (const auto& product : products)
    {
        SCOPED_TRACE (product.name);
        // open() must follow useProduct, which leaves no console behind. The folder is then
        // deleted so that files written for the first product cannot pass for those of the second.
        useProduct (product.code, product.name);
        open();
        folder.deleteRecursively();
        console->exportForWeb (folder);
        const auto doc = readJson (file ("places.json"));
        const auto& lineup = doc["lineup"];
        EXPECT_EQ (keysOf (lineup), (std::vector<std::string> { "channels", "cabinet", "cabinets", "cabSteps", "delay" }));
        const auto& channels = lineup["channels"];
        ASSERT_EQ (channels.size(), console->rig.channels.entries.size());
        for (size_t c = 0; c < channels.size(); ++c)
        {
            const auto& ch = channels[c];
            EXPECT_EQ (keysOf (ch), (std::vector<std::string> { "name", "pack", "held", "pair", "hot", "reverb", "reverbMix",
                                                                "delayMix", "drive", "tones", "face", "switches" }));
            if (product.pairs)
            {
                // Twins are neighbours: c ^ 1 flips the lowest bit, so channel 0 names 1, 1 names
                // 0, 2 names 3 and 3 names 2.
                EXPECT_EQ (ch["pair"], (int) (c ^ 1u));
            }
            else
            {
                EXPECT_TRUE (ch["pair"].is_null());
            }
            EXPECT_EQ (ch["drive"]["param"], "preamp_gain");
            EXPECT_TRUE (ch["drive"].contains ("min") && ch["drive"].contains ("max"));
            EXPECT_EQ (keysOf (ch["face"]), (std::vector<std::string> { "tones", "toneScale", "keys", "keyScale", "frame" }));
            // Each tone's curve icon is twice its label box, listed with its bounds.
            for (const auto& tone : ch["face"]["tones"])
            {
                ASSERT_TRUE (tone["icon"].is_string());
                const auto icon = decodeWebp (folder.getChildFile (juce::String (tone["icon"].get<std::string>())));
                // The size is rounded to the nearest pixel after doubling, not before: a label
                // 30.3 wide gives 60.6 and so an icon of 61, where doubling a rounded 30 would
                // give 60.
                EXPECT_EQ (icon.getWidth(), (int) std::lround (2.0 * tone["label"]["w"].get<double>()));
                EXPECT_EQ (icon.getHeight(), (int) std::lround (2.0 * tone["label"]["h"].get<double>()));
                const auto sprite = "tone-" + std::to_string (c) + "-" + std::to_string (tone["tone"].get<int>());
                EXPECT_TRUE (doc["spriteBounds"].contains (sprite)) << sprite;
            }
            // Keys that carry "own" are passed over. For the others rfind with position 0 tries a
            // match at the start alone, so a result of 0 means that the parameter name begins with
            // preamp_sel.
            for (const auto& key : ch["face"]["keys"])
                if (! key.contains ("own"))
                {
                    EXPECT_EQ (key["param"].get<std::string>().rfind ("preamp_sel", 0), 0u);
                }
        }
        const int cabinets = (int) lineup["cabinets"].size();
        // From three cabinets on there is one step for each; below that the count stays at 2. So 4
        // cabinets give 4 steps, and 1 cabinet gives 2.
        EXPECT_EQ (lineup["cabSteps"], cabinets >= 3 ? cabinets : 2);
        EXPECT_EQ (doc["boostLevel"]["levels"], (nlohmann::ordered_json { -3, 0, 3, 6, 9 }));
        if (product.pairs)
        {
            EXPECT_FALSE (channels[0]["held"].empty()) << "twin channels hold their boost switch";
        }
    }
}

TEST_F (WebFaceExport, FilesThatCannotBeWrittenAreNamedInErrorsAndTheExportStillEnds)
{
    folder.createDirectory();
    // A plain file now sits where the folder should be, so writes below sprites/ fail while files
    // beside it, such as cabin.webp, can still be written.
    ASSERT_TRUE (folder.getChildFile ("sprites").replaceWithText ("in the way"));
    open();
    // It starts as a string, so isVoid() below proves two things: that extras ran, and that
    // addSprite returned a void value for the refused name.
    juce::var escaped { "not called" };
    console->extras = [&escaped] (Console& c, const juce::File& dir, juce::DynamicObject&, juce::DynamicObject&) {
        escaped = c.addSprite (dir, "../escape", solid (juce::Colours::red));
    };
    console->exportForWeb (folder);
    EXPECT_TRUE (escaped.isVoid()) << "a sprite name cannot leave sprites/";
    EXPECT_FALSE (file ("escape.webp").exists());
    EXPECT_EQ (readText (file ("done.txt")), "done");
    // trim() drops the closing line break, which could otherwise add a blank entry. Each line is a
    // path relative to the export folder, and a refused name is listed as it was asked for, with
    // its ../ unresolved.
    const auto errors = juce::StringArray::fromLines (readText (file ("errors.txt")).trim());
    EXPECT_TRUE (errors.contains ("sprites/knob-drive.webp"));
    EXPECT_TRUE (errors.contains ("sprites/fader-cap.webp"));
    EXPECT_TRUE (errors.contains ("sprites/../escape.webp"));
    EXPECT_FALSE (errors.contains ("cabin.webp"));
    const auto doc = readJson (file ("places.json"));
    // A sprite that was not written gets no bounds, so a page reading the document is not sent to
    // a file that does not exist.
    EXPECT_FALSE (doc["spriteBounds"].contains ("knob-drive"));
    EXPECT_EQ (readText (folder.getChildFile ("sprites")), "in the way");

    // A second run into a mended folder replaces the end marker and leaves no stale errors.
    folder.getChildFile ("sprites").deleteFile();
    // Without this the second run would ask for ../escape again and write errors.txt once more,
    // although the folder is mended.
    console->extras = nullptr;
    console->exportForWeb (folder);
    EXPECT_FALSE (file ("errors.txt").exists());
    EXPECT_TRUE (readJson (file ("places.json"))["spriteBounds"].contains ("knob-drive"));
}

TEST_F (WebFaceExport, AFolderThatCannotBeWrittenIsRefusedAndNothingIsTouched)
{
    open();
    juce::TemporaryFile plainFile ("plain"), lockedFolder ("locked");
    const auto plain = plainFile.getFile();
    ASSERT_TRUE (plain.replaceWithText ("keep me"));
    const auto locked = lockedFolder.getFile();
    locked.createDirectory();
    locked.setReadOnly (true);
    // Creating a probe file shows whether the read-only flag really stops this user from writing;
    // where it does not, the locked case is skipped below.
    const bool lockHolds = ! locked.getChildFile ("probe").create().wasOk();

    const struct
    {
        const char* what;
        juce::File target;
    } cases[] = { { "a file", plain }, { "a folder under a file", plain.getChildFile ("inside") }, { "a read-only folder", locked } };
    for (const auto& c : cases)
    {
        if (c.target == locked && ! lockHolds)
            continue; // run as root: nothing is read-only
        console->exportForWeb (c.target);
        // The missing done.txt tells a refused folder from a run in which single files failed, as
        // that one still ends with the marker.
        EXPECT_FALSE (c.target.getChildFile ("done.txt").exists()) << c.what;
        EXPECT_FALSE (c.target.getChildFile ("cabin.webp").exists()) << c.what;
    }
    EXPECT_EQ (readText (plain), "keep me");
    locked.setReadOnly (false);
    locked.deleteRecursively();
    plain.deleteFile();
}

// The programs' tests name a quicker effort through the environment; the console keeps its
// own (the smallest files unless a test set another) for anything but one digit 0 to 6.
TEST_F (WebFaceExport, TheEffortVariableSetsTheEncoderEffortOfARun)
{
    juce::TemporaryFile plainFile ("plain");
    ASSERT_TRUE (plainFile.getFile().replaceWithText ("not a folder"));
    // An own effort of 1 makes a fallback visible. " 3 " is trimmed and replaces it with 3, while
    // 7 is above the range and 12 has two digits, so both leave the 1 in place.
    const struct
    {
        const char* value; // null: unset
        int own, expected;
    } cases[] = { { nullptr, smallestFilesEffort, smallestFilesEffort }, { "0", smallestFilesEffort, 0 }, { " 3 ", 1, 3 },
                  { "7", 1, 1 }, { "12", 1, 1 }, { "-1", 1, 1 }, { "quick", 1, 1 }, { "", 1, 1 } };
    open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value == nullptr ? "unset" : c.value);
        // Stays empty for the null case, so that the variable is not set at all, which is a
        // different case from the empty text in the last row.
        std::optional<ScopedEnv> effort;
        if (c.value != nullptr)
            effort.emplace ("TONEWELL_WEB_EXPORT_EFFORT", c.value);
        // Set for each case because a run may replace this same field with the variable's value,
        // and set after open(), which puts the quickest effort there.
        console->webpEffort = c.own;
        // A refused folder: the effort is taken before anything is written.
        console->exportForWeb (plainFile.getFile());
        EXPECT_EQ (console->webpEffort, c.expected);
    }
    plainFile.getFile().deleteFile();
}

TEST_F (WebFaceExport, TheVariableStartsOneExportThatEndsWithTheConsole)
{
    // Unset or blank: nothing. Set: once, after the constructor, unless the console is gone.
    {
        ScopedEnv blank ("TONEWELL_WEB_EXPORT", "   ");
        open();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    {
        ScopedEnv set ("TONEWELL_WEB_EXPORT", folder.getFullPathName().toStdString());
        // The console is destroyed before the message loop has run, so a call queued while it was
        // opened must find out that the console is gone instead of using it.
        open();
        console.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_FALSE (folder.exists()) << "a console closed before the call exports nothing";
        // Waiting for the message loop also lets open() finish first: the held timers and the
        // quick effort are set after the constructor returns, and the export needs both.
        open();
        EXPECT_FALSE (folder.exists()) << "the export waits for the message loop";
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    }
    EXPECT_EQ (readText (file ("done.txt")), "done");
}
} // namespace
} // namespace tonewell::face::test
