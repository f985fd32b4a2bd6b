// The cabin console's part of the web face: the medallion's light and spring, the face's own
// controls in the document's "world", the cabin set and the still, the poster plan; and the
// whole export on screen (Xvfb) to done.txt.
#include "SolvaneFixture.h"

#include "FakeDrive.h"
#include "face/ArtFolders.h"
#include "solvane/cabin/SolvaneWorld.h"

#include "PromptPauses.h"
#include "QuickestWebp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tonewell::solvane::test
{
namespace
{
using json = nlohmann::ordered_json;

json parse (juce::DynamicObject& object)
{
    return json::parse (juce::JSON::toString (juce::var (new juce::DynamicObject (object))).toStdString());
}

std::vector<std::string> keysOf (const json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back (it.key());
    return keys;
}

juce::Image decodeWebp (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    return face::decodeArtWebp (bytes.getData(), bytes.getSize());
}

// The world behind the glass, for as long as it lives: a stand-in whose every frame is a
// small opaque picture, handed over as soon as the windscreen's context draws it.
struct StandInWorld
{
    static constexpr int frameWidth = 32, frameHeight = 18;
    brasslark::WorldFactory builtIn = worldFactory();

    StandInWorld()
    {
        worldFactory() = [] {
            auto world = std::make_unique<brasslark::test::FakeDrive>();
            world->pixels.assign ((size_t) (4 * frameWidth * frameHeight), 0xff);
            world->pixelWidth = frameWidth;
            world->pixelHeight = frameHeight;
            return std::unique_ptr<brasslark::Drive> (std::move (world));
        };
    }
    ~StandInWorld() { worldFactory() = builtIn; }
};
} // namespace

TEST (SolvaneWebFace, TheHookDescribesTheCabinWritesItsPicturesAndPlansAStopPerPlace)
{
    juce::TemporaryFile out ("webface");
    const auto dir = out.getFile();
    ASSERT_TRUE (dir.createDirectory());
    Solvane amp;
    auto& editor = amp.open();
    editor.webpEffort = tonewell::test::quickestWebpEffort;
    editor.chooseChannel (0); // CLEAN
    juce::DynamicObject root, world;
    editor.webExtras (dir, root, world);

    const auto r = parse (root);
    EXPECT_EQ (keysOf (r), (std::vector<std::string> { "emblemFace", "emblemMark", "emblemLit", "window", "stills" }));
    ASSERT_EQ (r["emblemFace"].size(), 48u);
    EXPECT_EQ (r["emblemFace"][12]["x"].get<double>(), (double) (836.0f + 60.0f * std::cos (2.0f * juce::MathConstants<float>::pi * 12.0f / 48.0f)));
    const auto& lit = r["emblemLit"];
    EXPECT_EQ (keysOf (lit), (std::vector<std::string> { "sprite", "box", "lamp", "lights", "stiffness", "damping", "riseSeconds",
                                                         "fallSeconds", "how" }));
    EXPECT_EQ (lit["riseSeconds"].get<double>(), 0.3500000834465027);
    EXPECT_EQ (lit["fallSeconds"].get<double>(), 0.3500000834465027);
    EXPECT_EQ (lit["lamp"], "#ff8a3dcc");
    EXPECT_EQ (lit["box"], (json { { "x", 766 }, { "y", 507 }, { "w", 140 }, { "h", 140 } }));
    EXPECT_EQ (decodeWebp (dir.getChildFile ("sprites/emblem-lit.webp")).getWidth(), 280);
    EXPECT_EQ (r["stills"], json::array ({ "still.webp" }));

    const auto w = parse (world);
    EXPECT_EQ (keysOf (w), (std::vector<std::string> { "windscreen", "liveCabin", "gears", "channelGears", "lever", "columns", "knobs",
                                                      "squeeze", "cabinetScreen", "readings", "readingPx" }));
    EXPECT_EQ (w["channelGears"], json::array ({ 1, 2 }));
    EXPECT_EQ (w["lever"]["stops"], json::array ({ 796.0, 842.0, 888.0 }));
    ASSERT_EQ (w["lever"]["names"].size(), 3u);
    EXPECT_EQ (w["lever"]["names"][2]["name"], "DIRTY");
    EXPECT_EQ (w["lever"]["names"][2]["at"]["y"].get<double>(), 888.0);
    ASSERT_EQ (w["columns"].size(), 3u);
    EXPECT_EQ (w["columns"][1]["param"], "phaser_mix");
    EXPECT_EQ (w["columns"][2]["box"], (json { { "x", 1142 }, { "y", 789 }, { "w", 40 }, { "h", 116 } }));
    EXPECT_EQ (w["squeeze"]["slot"]["x"].get<double>(), (double) (1202.0f / 3.0f));
    EXPECT_EQ (w["readingPx"].get<double>(), 21.2265625);

    // The cabin set at twice, once and half the stage, and the sky as the first still.
    const struct
    {
        const char* name;
        int w, h;
    } files[] = { { "cabin.webp", 3344, 1882 }, { "cabin@1x.webp", 1672, 941 }, { "cabin@half.webp", 836, 470 }, { "still.webp", 3344, 1882 } };
    for (const auto& f : files)
    {
        const auto image = decodeWebp (dir.getChildFile (f.name));
        EXPECT_EQ (image.getWidth(), f.w) << f.name;
        EXPECT_EQ (image.getHeight(), f.h) << f.name;
    }

    // Three stops, starting from CLEAN; a pose moves the lever and the sound with it.
    const auto& plan = editor.posterPlan;
    EXPECT_EQ (plan.poseCount, 3);
    EXPECT_EQ (plan.mainPose, 1);
    EXPECT_EQ (plan.window, juce::Rectangle<float> (0, 0, 1672, 941));
    ASSERT_EQ (plan.hidden.size(), 2u);
    EXPECT_EQ (plan.hidden[0].getComponent(), &editor.standInSky);
    ASSERT_TRUE (plan.pose != nullptr && plan.still != nullptr && plan.holeSwitch != nullptr);
    plan.pose (0);
    EXPECT_TRUE (amp.bypassed());
    EXPECT_EQ (editor.rig.channelIndex(), 0);
    EXPECT_EQ (editor.telegraph.detent, 0);
    plan.pose (2);
    EXPECT_FALSE (amp.bypassed());
    EXPECT_EQ (editor.rig.channelIndex(), 1);
    EXPECT_EQ (editor.cabin.lit, 0.0f);
    EXPECT_EQ (plan.still (2).getWidth(), 3344);
    // The export keeps the world from counting as live unless the hole photograph asks for it.
    EXPECT_FALSE (editor.liveNow());
    plan.holeSwitch (true);
    EXPECT_TRUE (editor.liveNow());
    plan.holeSwitch (false);
    EXPECT_FALSE (editor.liveNow());
    dir.deleteRecursively();
}

// Needs a display (xvfb-run): the console is on screen, as a developer runs the export, its
// windscreen on the editor's GL context. The world in it is a stand-in: the software renderer
// takes minutes for the Solvane world's frames at poster size, which the export would only
// replace by stills after its 10 s; the world's own pictures are its tests'.
TEST (SolvaneWebFace, TheWholeExportReachesDoneWithAPosterPerStop)
{
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    juce::TemporaryFile home ("home"), out ("webface");
    home.getFile().createDirectory();
    const auto folder = out.getFile();
    ScopedEnv homeVar ("HOME", home.getFile().getFullPathName().toStdString());
    ScopedEnv configVar ("XDG_CONFIG_HOME", home.getFile().getChildFile (".config").getFullPathName().toStdString());
    ScopedEnv exportVar ("TONEWELL_WEB_EXPORT", folder.getFullPathName().toStdString());
    const StandInWorld world;
    Solvane amp (juce::AudioProcessor::wrapperType_Standalone);
    auto& editor = amp.open();
    // Both before the export the editor posted runs.
    editor.webpEffort = tonewell::test::quickestWebpEffort;
    editor.afterDelay = tonewell::test::promptPause;
    editor.addToDesktop (0);
    editor.setVisible (true);
    const auto done = folder.getChildFile ("done.txt");
    for (int i = 0; i < 1200 && ! done.exists(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    const auto liveText = editor.posterPlan.liveText;
    editor.setVisible (false);
    amp.editor.reset();
    ASSERT_EQ (done.loadFileAsString(), "done");

    const auto doc = json::parse (folder.getChildFile ("places.json").loadFileAsString().toStdString());
    EXPECT_EQ (doc["emblemLit"]["riseSeconds"].get<double>(), 0.3500000834465027);
    EXPECT_TRUE (doc["world"]["liveCabin"].get<bool>());
    EXPECT_EQ (doc["window"], doc["world"]["windscreen"]);
    EXPECT_EQ (doc["posters"].size(), 3u) << "one poster per stop";
    // Every stop's frame came through the windscreen, and the calm world's became the still.
    EXPECT_EQ (doc["posterWindow"], "live: " + liveText.toStdString());
    for (const auto& poster : doc["posters"])
        EXPECT_TRUE (folder.getChildFile (poster["poster"].get<std::string>()).existsAsFile()) << poster;
    const auto still = decodeWebp (folder.getChildFile ("still.webp"));
    EXPECT_EQ (still.getWidth(), StandInWorld::frameWidth);
    EXPECT_EQ (still.getHeight(), StandInWorld::frameHeight);
    for (const auto& sprite : doc["spriteBounds"].items())
        EXPECT_TRUE (folder.getChildFile ("sprites/" + juce::String (sprite.key()) + ".webp").existsAsFile()) << sprite.key();
    folder.deleteRecursively();
    home.getFile().deleteRecursively();
}
} // namespace tonewell::solvane::test
