// The dashboards' part of the web face, on the build's face art: "wherry.json" (CR LF, its
// keys in the page's order, single-precision values as their exact doubles), the same keys
// first in the document's "world" and then what a page redraws the dashboard from (claimed
// keys, speeds, header lines, filter signs), the stills and the nav glass, the art sprites
// (TinFinch has no emblem of its own), the poster hooks; and the whole export of BrassLark on screen
// with TONEWELL_WEB_EXPORT set, to done.txt.
#include "CheckoutPaths.h"
#include "dashboard/BrassLarkEditor.h"
#include "dashboard/DashArt.h"
#include "dashboard/WherryLayouts.h"
#include "face/ArtFolders.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"
#include "products/ProductSpec.h"
#include "products/Rig.h"

#include "PromptPauses.h"
#include "QuickestWebp.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
using namespace tonewell;
using json = nlohmann::ordered_json;

juce::String readText (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes.toString();
}

juce::Image decodeWebp (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    return face::decodeArtWebp (bytes.getData(), bytes.getSize());
}

std::vector<std::string> keysOf (const json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back (it.key());
    return keys;
}

json parse (const juce::var& value)
{
    return json::parse (juce::JSON::toString (value).toStdString());
}

struct Home
{
    juce::TemporaryFile home { "home" }, out { "webface" };
    ScopedEnv homeVar { "HOME", (home.getFile().createDirectory(), home.getFile().getFullPathName().toStdString()) };
    ScopedEnv configVar { "XDG_CONFIG_HOME", home.getFile().getChildFile (".config").getFullPathName().toStdString() };
    ScopedEnv factory { "TONEWELL_FACTORY_DIR", TONEWELL_ART_FACTORY };
};

TEST (DashWebFace, TheHookWritesTheDashboardsFilesAndHandsOverItsPosters)
{
    Home home;
    struct Case
    {
        const char* code;
        int gears;
        bool emblem; // an emblem sprite of its own
        int claimed; // console keys the dashboard takes over (the searchlights)
        int signSide;
    };
    const Case cases[] = { { "Brlk", 2, true, 0, 96 }, { "Tnfc", 3, false, 0, 96 }, { "Cpwr", 3, true, 2, 100 } };
    const std::vector<std::string> wherryKeys { "windscreen", "windscreenCorners", "lever", "turbo", "wiperKeys", "wiperKeySize", "gears" };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        auto owner = products::createForCode (c.code, juce::AudioProcessor::wrapperType_VST3);
        std::unique_ptr<juce::AudioProcessorEditor> editor (owner->createEditorIfNeeded());
        auto* dash = dynamic_cast<brasslark::BrassLarkEditor*> (editor.get());
        ASSERT_NE (dash, nullptr);
        dash->webpEffort = tonewell::test::quickestWebpEffort;
        const auto dir = home.out.getFile().getChildFile (c.code);
        ASSERT_TRUE (dir.createDirectory());

        juce::DynamicObject root, world;
        dash->webExtras (dir, root, world);

        // wherry.json: CR LF lines only, the page's key order, exact single-precision values.
        const auto text = readText (dir.getChildFile ("wherry.json"));
        ASSERT_TRUE (text.isNotEmpty());
        EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1);
        EXPECT_GT (text.indexOf ("\r\n"), 0);
        const auto wherry = json::parse (text.toStdString());
        EXPECT_EQ (keysOf (wherry), wherryKeys);
        EXPECT_EQ (wherry["gears"], c.gears);
        EXPECT_EQ (wherry["lever"]["gripBar"].get<double>(), (double) 0.85f);
        EXPECT_EQ (wherry["lever"]["names"].size(), (size_t) c.gears);
        EXPECT_EQ (wherry["lever"]["notches"].size(), (size_t) c.gears);
        EXPECT_EQ (wherry["windscreenCorners"].size(), 6u);
        EXPECT_EQ (wherry["turbo"]["kind"], "pair");
        EXPECT_EQ (wherry["wiperKeys"].is_null(), wherry["wiperKeySize"].get<double>() <= 0.0);
        const auto& screen = brasslark::dashLayout (dash->spec).windscreen;
        EXPECT_EQ (wherry["windscreen"]["w"].get<double>(), (double) screen.width);

        // The document's world starts with the same keys and values, then the glass.
        const auto worldJson = parse (juce::var (new juce::DynamicObject (world)));
        const auto worldKeys = keysOf (worldJson);
        auto expectedKeys = wherryKeys;
        for (const char* key : { "keys", "rows", "knobRing", "knobNames", "filterSigns", "keyNames", "claimedKeys", "wipers", "speeds", "nav" })
            if (std::string (key) != "wipers" || ! wherry["wiperKeys"].is_null())
                expectedKeys.push_back (key);
        EXPECT_EQ (worldKeys, expectedKeys);
        for (const auto& key : wherryKeys)
            EXPECT_EQ (worldJson[key], wherry[key]) << key;
        const auto& nav = worldJson["nav"];
        EXPECT_EQ (nav["glass"]["sprite"], "nav-glass.webp");
        EXPECT_EQ (nav["speedHud"].is_null(), ! nav.contains ("speedHudLook"));

        // Single-precision constants as their exact doubles, double ones as themselves.
        EXPECT_EQ (worldJson["knobRing"]["litAlpha"].get<double>(), 0.699999988079071044921875);
        EXPECT_EQ (worldJson["speeds"]["ease"]["view1993"]["tau"].get<double>(), 0.28);
        EXPECT_EQ (worldJson["keyNames"]["tracking"].get<double>(), (double) 0.04f);
        // The searchlights are CopperWren's only: elsewhere nothing is claimed.
        ASSERT_EQ (worldJson["claimedKeys"].size(), (size_t) c.claimed);
        if (c.claimed > 0)
        {
            EXPECT_EQ (worldJson["claimedKeys"][0]["key"], 4);
            EXPECT_EQ (worldJson["claimedKeys"][1]["name"], "SEARCHLIGHT RIGHT");
        }
        EXPECT_EQ (worldJson["speeds"]["kmh"].size(), (size_t) c.gears);
        EXPECT_EQ (worldJson["speeds"]["turboKmh"].size(), (size_t) c.gears);
        // One header line per channel, the pair's gear word on both of its channels; what it
        // shows starts at 0 km/h.
        const auto& lines = nav["lines"];
        ASSERT_EQ (lines.size(), dash->spec.channels->entries.size());
        EXPECT_EQ (lines[0]["gear"], lines[1]["gear"]);
        EXPECT_EQ (lines[0]["gear"], c.gears == 2 ? "CRUNCH" : "CLEAN");
        EXPECT_EQ (lines[lines.size() - 1]["gear"], "HI-GAIN");
        EXPECT_EQ (lines[1]["turbo"], true);
        EXPECT_EQ (lines[0]["shownByKmh"][0][0], 0);
        // The filter keys' signs at twice the key's size, named in the document.
        for (const char* sign : { "hpf-off", "hpf-on", "lpf-off", "lpf-on" })
        {
            const auto picture = decodeWebp (dir.getChildFile ("sprites/" + juce::String (sign) + ".webp"));
            EXPECT_EQ (picture.getWidth(), c.signSide) << sign;
            EXPECT_EQ (picture.getHeight(), c.signSide) << sign;
        }
        EXPECT_EQ (worldJson["filterSigns"]["lpf"]["on"], "sprites/lpf-on.webp");
        const auto rootJson = parse (juce::var (new juce::DynamicObject (root)));
        EXPECT_EQ (keysOf (rootJson), (std::vector<std::string> { "window", "stills" }));
        EXPECT_EQ (rootJson["window"], wherry["windscreen"]);
        EXPECT_EQ (rootJson["stills"], json::array ({ "still.webp" }));

        // The stills: the product's still when it ships one; the glass at twice its box.
        EXPECT_EQ (dir.getChildFile ("still.webp").existsAsFile(), brasslark::stillPicture (dash->spec).isValid());
        const auto glass = decodeWebp (dir.getChildFile ("nav-glass.webp"));
        EXPECT_EQ (glass.getWidth(), 2 * nav["glass"]["box"]["w"].get<int>());
        EXPECT_EQ (glass.getHeight(), 2 * nav["glass"]["box"]["h"].get<int>());
        EXPECT_TRUE (dir.getChildFile ("sprites/lever.webp").existsAsFile());
        EXPECT_EQ (dir.getChildFile ("sprites/emblem.webp").existsAsFile(), c.emblem);

        // The poster hooks: a place per gear, the windscreen the window, hidden in the hole.
        const auto& plan = dash->posterPlan;
        EXPECT_EQ (plan.poseCount, c.gears);
        EXPECT_EQ (plan.mainPose, dash->gearLever.detent);
        EXPECT_EQ (plan.window, juce::Rectangle<float> (screen.x, screen.y, screen.width, screen.height));
        ASSERT_EQ (plan.hidden.size(), 1u);
        EXPECT_EQ (plan.hidden[0].getComponent(), dash->windscreen.get());
        EXPECT_TRUE (plan.liveText.startsWith ("the windscreen's first frame for the place: the "));
        ASSERT_TRUE (plan.pose != nullptr);
        plan.pose (5); // past the last gear: the lever stops at the last
        EXPECT_EQ (dash->gearLever.detent, c.gears - 1);
        plan.pose (0);
        EXPECT_EQ (dash->gearLever.detent, 0);
        EXPECT_EQ (dash->rig.channelIndex() / 2, 0);
        owner->editorBeingDeleted (editor.get());
        editor.reset();
    }
}

// Needs a display (xvfb-run): the editor is on screen, as a developer runs the export.
TEST (DashWebFace, TheWholeExportOfADashboardReachesDone)
{
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    Home home;
    const auto folder = home.out.getFile();
    ScopedEnv exportVar ("TONEWELL_WEB_EXPORT", folder.getFullPathName().toStdString());

    auto owner = products::createForCode ("Brlk", juce::AudioProcessor::wrapperType_Standalone);
    std::unique_ptr<juce::AudioProcessorEditor> editor (owner->createEditorIfNeeded());
    auto* dash = dynamic_cast<brasslark::BrassLarkEditor*> (editor.get());
    ASSERT_NE (dash, nullptr);
    // Both before the export the editor posted runs.
    dash->webpEffort = tonewell::test::quickestWebpEffort;
    dash->afterDelay = tonewell::test::promptPause;
    editor->addToDesktop (0);
    editor->setVisible (true);
    const auto done = folder.getChildFile ("done.txt");
    // A minute by the clock: on llvmpipe a turn of the loop waits for the world's frame, so
    // a count of turns would run far longer when the export never ends.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (! done.exists() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    editor->setVisible (false);
    owner->editorBeingDeleted (editor.get());
    editor.reset();
    ASSERT_EQ (readText (done), "done");

    const auto doc = json::parse (readText (folder.getChildFile ("places.json")).toStdString());
    EXPECT_EQ (doc["world"]["gears"], 2);
    EXPECT_EQ (doc["window"], doc["world"]["windscreen"]);
    EXPECT_EQ (doc["posters"].size(), 2u) << "one poster per gear";
    EXPECT_TRUE (folder.getChildFile ("wherry.json").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("nav-glass.webp").existsAsFile());
    // Every picture the document names was written.
    for (const auto& sprite : doc["spriteBounds"].items())
        EXPECT_TRUE (folder.getChildFile ("sprites/" + juce::String (sprite.key()) + ".webp").existsAsFile()) << sprite.key();
}
} // namespace
