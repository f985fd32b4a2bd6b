// The cockpit's part of the web face on the test art: "cockpit.json" (CR LF, its seven keys
// in the page's order), the same keys in the document's "world" between the rows and the
// turbo, single-precision values as their exact doubles, a still per channel, the filter
// keys drawn at twice their box, the poster hooks (a pose per channel, null live frames
// without the OpenGL sky). The whole export runs in the MossdenAmp program's test.
#include "MossdenFixture.h"

#include "exports/JsonText.h"
#include "face/ArtFolders.h"
#include "mossden/SkyModes.h"
#include "products/Rig.h"

#include "QuickestWebp.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tonewell::mossden::test
{
namespace
{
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

json parse (juce::DynamicObject& object)
{
    return json::parse (JsonText::write (juce::var (new juce::DynamicObject (object))).toStdString());
}

const std::vector<std::string> cockpitKeys { "glass", "windshield", "leverFrame", "leverAxis", "turboFrame", "channels", "lever" };
} // namespace

TEST (MossdenWebFace, TheHookWritesTheCockpitFilesAndHandsOverAPosterPerChannel)
{
    Amp amp;
    ScopedEnv cpu ("MOSSDEN_SKY", "cpu");
    ScopedEnv crunch ("MOSSDEN_DETENT", "2");
    auto& editor = amp.open();
    editor.webpEffort = tonewell::test::quickestWebpEffort;
    juce::TemporaryFile out ("webface");
    const auto dir = out.getFile();
    ASSERT_TRUE (dir.createDirectory());

    juce::DynamicObject root, world;
    editor.webExtras (dir, root, world);

    // cockpit.json: CR LF lines only, exactly the seven keys.
    const auto text = readText (dir.getChildFile ("cockpit.json"));
    ASSERT_TRUE (text.isNotEmpty());
    EXPECT_GT (text.indexOf ("\r\n"), 0);
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1);
    const auto cockpit = json::parse (text.toStdString());
    EXPECT_EQ (keysOf (cockpit), cockpitKeys);
    EXPECT_EQ (cockpit["glass"], json::parse (R"({"x":152.0,"y":29.0,"w":1368.0,"h":241.0})"));
    EXPECT_EQ (cockpit["channels"], json::array ({ "Clean", "Edge", "Crunch", "Hi-Gain" }));
    EXPECT_EQ (cockpit["leverAxis"].get<double>(), 0.6297468543052673);
    EXPECT_EQ (cockpit["lever"]["box"], json::parse (R"({"x":220.0,"y":376.0,"w":295.0,"h":217.0})"));
    EXPECT_EQ (cockpit["lever"]["gripGrowth"].get<double>(), 0.05000000074505806);

    // The world: rows and monitor, the cockpit's keys and values, then the rest.
    const auto w = parse (world);
    std::vector<std::string> expected { "rows", "monitor" };
    expected.insert (expected.end(), cockpitKeys.begin(), cockpitKeys.end());
    for (const char* key : { "turbo", "keys", "knobRing", "keyNames", "filterKeys", "claimedKeys" })
        expected.push_back (key);
    EXPECT_EQ (keysOf (w), expected);
    for (const auto& key : cockpitKeys)
        EXPECT_EQ (w[key], cockpit[key]) << key;
    EXPECT_TRUE (w["rows"]["socket"].is_null()) << "the test art has no socket picture";
    EXPECT_EQ (w["rows"]["socketSize"], 144);
    EXPECT_EQ (w["monitor"]["firstView"], windowViews()[editor.monitor.mode].toStdString());
    EXPECT_TRUE (w["turbo"]["steps"].is_number_integer());
    EXPECT_EQ (w["turbo"]["steps"], 2);
    EXPECT_EQ (w["keyNames"]["tracking"].get<double>(), 0.03999999910593033);
    EXPECT_EQ (w["keyNames"]["dimmed"].get<double>(), 0.30000001192092896);
    EXPECT_EQ (w["keyNames"]["y"].get<double>(), 588.5);
    EXPECT_EQ (w["keyNames"]["colour"], "#c9b8f5ff");
    EXPECT_TRUE (w["claimedKeys"].is_array() && w["claimedKeys"].empty());

    // The filter keys: both faces at twice the key's box, written and named.
    for (const char* name : { "hpf", "lpf" })
    {
        SCOPED_TRACE (name);
        const auto& key = w["filterKeys"][name];
        ASSERT_GT (key["box"]["w"].get<double>(), 0.0);
        for (const char* face : { "off", "on" })
        {
            const auto path = key[face].get<std::string>();
            EXPECT_EQ (path, "sprites/" + std::string (name) + "-key-" + face + ".webp");
            const auto image = decodeWebp (dir.getChildFile (path));
            EXPECT_EQ (image.getWidth(), juce::roundToInt (2 * key["box"]["w"].get<double>()));
            EXPECT_EQ (image.getHeight(), juce::roundToInt (2 * key["box"]["h"].get<double>()));
        }
    }
    EXPECT_TRUE (dir.getChildFile ("sprites/lever-grip.webp").existsAsFile());
    EXPECT_TRUE (dir.getChildFile ("sprites/guard-on.webp").existsAsFile());
    EXPECT_FALSE (dir.getChildFile ("sprites/socket.webp").exists());

    // The document: the glass as the window, a still per channel at its own size.
    const auto r = parse (root);
    EXPECT_EQ (keysOf (r), (std::vector<std::string> { "window", "stills" }));
    EXPECT_EQ (r["window"], cockpit["glass"]);
    EXPECT_EQ (r["stills"], json::array ({ "sky-0.webp", "sky-1.webp", "sky-2.webp", "sky-3.webp" }));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (decodeWebp (dir.getChildFile ("sky-" + juce::String (c) + ".webp")).getWidth(), 64) << c;

    // Posters: one per channel, opened on Crunch; the CPU sky has no live frames, and says
    // so later, not at once.
    auto& plan = editor.posterPlan;
    EXPECT_EQ (plan.poseCount, 4);
    EXPECT_EQ (plan.mainPose, 2);
    EXPECT_EQ (plan.window, juce::Rectangle<float> (152, 29, 1368, 241));
    ASSERT_EQ (plan.hidden.size(), 3u);
    EXPECT_EQ (plan.hidden[0].getComponent(), &editor.space);
    ASSERT_TRUE (plan.still != nullptr && plan.live != nullptr && plan.pose != nullptr);
    EXPECT_EQ (plan.still (1).getPixelAt (32, 6).getRed(), stillColour (1).getRed());
    int answers = 0;
    bool anyFrame = false;
    for (int c = 0; c < 4; ++c)
        plan.live (c, [&] (juce::Image frame) {
            ++answers;
            anyFrame = anyFrame || frame.isValid();
        });
    EXPECT_EQ (answers, 0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (answers, 4);
    EXPECT_FALSE (anyFrame);

    // A pose moves the channel and puts the lever there at once; past the last it stops.
    plan.pose (3);
    EXPECT_EQ (editor.rig.channelIndex(), 3);
    EXPECT_EQ (editor.lever.detent, 3);
    EXPECT_EQ (editor.lever.position, 3.0f);
    EXPECT_FALSE (editor.lever.isTimerRunning());
    EXPECT_FLOAT_EQ (editor.space.flight, 1.0f);
    plan.pose (0);
    EXPECT_EQ (editor.rig.channelIndex(), 0);
    EXPECT_EQ (editor.lever.position, 0.0f);
}
} // namespace tonewell::mossden::test
