// The exports over a rig with a device of three channels: a poster, a device sprite and the
// channel keys for each channel, the lineup of the family, and the live shot's channel
// choice. The packs live in a home of the test's own.
#include "../processor/RigProcessorFixture.h"
#include "rigwindow/AmpEditor.h"
#include "exports/WebFaceplate.h"
#include "panels/CapturedBlockPanel.h"
#include "processor/Product.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <memory>

namespace tonewell
{
namespace
{
using Json = nlohmann::ordered_json;

// Takes a snapshot of the normalised values (0 to 1), keyed by parameter ID. Two snapshots are
// compared with exact float equality, so a restore that is only close would fail. Parameters that
// are not ranged are left out.
std::map<juce::String, float> parameterValues (AmpProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->paramID] = ranged->getValue();
    return values;
}

// Gives the position of a pack in the library, which is also the plain value that "preamp_device"
// takes. The result is -1 when no pack has this ID, and SetUp asserts against that before it uses
// the index.
int packIndex (AmpProcessor& processor, const juce::String& rigId)
{
    const auto& packs = processor.getCapturedBlock().packs;
    for (int i = 0; i < packs.size(); ++i)
        if (packs.getReference (i).rigId == rigId)
            return i;
    return -1;
}

// The home folder and its packs are shared by the suite, while the processor, the editor and the
// export folder are new for each test.
class DeviceExport : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<juce::TemporaryFile>();
        home->getFile().createDirectory();
        // HOME must point at the test's folder before the first processor is created, and the XDG
        // variables are cleared so that they cannot lead to the user's real folders.
        setenv ("HOME", home->getFile().getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_DATA_HOME");
        unsetenv ("XDG_CONFIG_HOME");
        test::writePacksOnce ([] (const juce::File& devices) {
            test::writePack (devices, "Twin Clean", test::linearCapture (0, 0.5f, 32));
            test::writePack (devices, "Twin Crunch", test::linearCapture (1, 0.5f, 32));
            test::writePack (devices, "Twin Lead", test::linearCapture (2, 0.5f, 32));
            // Channel names of their own: the device's channels are labelled by them.
            for (const auto& [folder, name] : { std::pair<const char*, const char*> { "Twin Clean", "Clean" }, { "Twin Crunch", "Crunch" }, { "Twin Lead", "Lead" } })
            {
                const auto rig = devices.getChildFile (folder).getChildFile ("rig.json");
                auto json = nlohmann::json::parse (rig.loadFileAsString().toStdString());
                // The common family ID is what joins three separate packs into one device, "Twin",
                // with three channels.
                json["family_id"] = "Twin";
                json["name"] = name;
                rig.replaceWithText (json.dump());
            }
        });
    }

    static void TearDownTestSuite() { home->getFile().deleteRecursively(); }

    void SetUp() override
    {
        processor = std::make_unique<AmpProcessor> (rigProduct());
        // Called by hand because no message loop runs during SetUp. Without this tick the pack
        // list would still be empty and the lookup below would give -1.
        processor->timerCallback(); // the first tick reads the library
        ASSERT_GE (packIndex (*processor, "Twin Clean"), 0);
        test::setPlain (*processor, "preamp_device", (float) packIndex (*processor, "Twin Clean"));
        // The editor is opened after the pack is chosen, so it starts on the Clean channel.
        editor.reset (dynamic_cast<AmpEditor*> (processor->createEditor()));
    }

    void TearDown() override
    {
        // The editor goes first because it works on the processor.
        editor.reset();
        processor.reset();
        folder.getFile().deleteRecursively();
    }

    static inline std::unique_ptr<juce::TemporaryFile> home;
    std::unique_ptr<AmpProcessor> processor;
    std::unique_ptr<AmpEditor> editor;
    juce::TemporaryFile folder;
};
} // namespace

TEST_F (DeviceExport, EachChannelGetsAPosterADeviceSpriteAndItsKeys)
{
    const auto before = parameterValues (*processor);
    WebFaceplate exporter (*editor, folder.getFile());
    ASSERT_TRUE (exporter.exportNow().isEmpty());
    const auto document = Json::parse (folder.getFile().getChildFile ("places.json").loadFileAsString().toStdString());

    const auto& posters = document["posters"];
    // An ASSERT, since the lines below index into the array.
    ASSERT_EQ (posters.size(), 3u);
    // The file names come from the pack ID in lower case with hyphens: "Twin Clean" becomes
    // "twin-clean". The key is the channel's own name from rig.json.
    EXPECT_EQ (posters[0], Json::parse (R"({"pack": "Twin Clean", "key": "Clean", "poster": "poster-twin-clean.png",
                                             "poster1x": "poster-twin-clean@1x.png"})"));
    const auto stageHeight = (double) document["stage"]["h"];
    for (const auto& poster : posters)
    {
        const auto image = juce::ImageFileFormat::loadFrom (folder.getFile().getChildFile (poster["poster"].get<std::string>()));
        // The main poster is drawn at two pixels per design unit, so a stage 540 high gives a
        // picture of 1080 pixels.
        EXPECT_EQ (image.getHeight(), juce::roundToInt (stageHeight * 2)) << poster["poster"];
        EXPECT_TRUE (folder.getFile().getChildFile (poster["poster1x"].get<std::string>()).existsAsFile());
    }

    const auto& device = document["device"];
    EXPECT_EQ (device["name"], "Twin");
    ASSERT_EQ (device["channels"].size(), 3u);
    // Ordered JSON compares its members in sequence, so this checks the order of the keys as well
    // as their values.
    EXPECT_EQ (device["channels"][1], Json::parse (R"({"pack": "Twin Crunch", "key": "Crunch", "toneType": "clean", "name": "Twin Crunch",
                                                       "device": "sprites/device-twin-crunch.png"})"));
    for (const char* sprite : { "sprites/device-twin-clean.png", "sprites/device-twin-lead.png", "sprites/key-twin-clean-lit.png",
                                "sprites/key-twin-clean-unlit.png", "sprites/key-twin-lead-lit.png" })
    {
        EXPECT_TRUE (document["sprites"].contains (sprite)) << sprite;
        EXPECT_TRUE (folder.getFile().getChildFile (sprite).existsAsFile()) << sprite;
    }

    const auto& keys = document["places"]["amp"]["channelRow"]["keys"];
    ASSERT_EQ (keys.size(), 3u);
    // SetUp selected Twin Clean, so only its key may open lit; each key still has pictures for its
    // states, whichever one it opens with.
    EXPECT_EQ (keys[0]["opens"], "lit") << "the selected channel";
    EXPECT_EQ (keys[2]["opens"], "unlit");
    EXPECT_EQ (keys[2]["lit"], "sprites/key-twin-lead-lit.png");
    // Doubling a multiple of 0.5 leaves no fraction: 12.5 gives 25.0 and passes, 12.3 gives 24.6
    // and fails.
    EXPECT_EQ (std::fmod ((double) keys[1]["y"] * 2.0, 1.0), 0.0) << "key areas lie on the half-unit grid";

    const auto& lineup = document["lineup"];
    // The document keeps the order it was written in, so begin() is the first key of the lineup.
    EXPECT_EQ (lineup.begin().key(), "device");
    EXPECT_EQ (lineup["device"], "Twin");
    ASSERT_EQ (lineup["channels"].size(), 3u);
    for (const auto& channel : lineup["channels"])
    {
        EXPECT_EQ (channel["opening"]["gain"], 5.0);
        EXPECT_EQ (channel["opening"]["smooth"], true);
        EXPECT_EQ (channel["opening"]["tones"].size(), document["places"]["amp"]["tones"].size());
    }

    // Picturing each channel means selecting it, so the export has to return to the channel it
    // started from.
    EXPECT_EQ (parameterValues (*processor), before) << "the selected channel and every value are back";
    EXPECT_EQ (CapturedBlockPanel::selectedDeviceIndex (*processor), packIndex (*processor, "Twin Clean"));
}

TEST_F (DeviceExport, LiveShotShowsTheCrunchChannelWhilePlayingAndQuits)
{
    // The riff lies beside the export folder, not in it, so TearDown does not remove it and the
    // test deletes it itself.
    const auto riff = folder.getFile().getSiblingFile ("live-riff.aiff");
    {
        // 4800 samples at 48 kHz make a riff of 0.1 s.
        juce::AudioBuffer<float> buffer (1, 4800);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, 0.2f * std::sin ((float) i * 0.05f));
        juce::AiffAudioFormat aiff;
        // The writer takes over the stream. The enclosing block ends its life before playback,
        // which flushes the samples and completes the header.
        std::unique_ptr<juce::AudioFormatWriter> writer (aiff.createWriterFor (new juce::FileOutputStream (riff), 48000.0, 1, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
    bool quit = false;
    auto* shot = new WebFaceplate (*editor, folder.getFile()); // the live shot keeps it for good
    // Replaces the shot's own way of quitting, so the test process goes on and can see that the
    // end was reached.
    shot->quit = [&quit] { quit = true; };
    LiveShotOptions options;
    // One pixel per design unit, which is why live.png is expected to be 540 high below.
    options.scale = 1.0f;
    options.glyphs = true;
    shot->playAndShoot (riff, options, 400);

    EXPECT_EQ (CapturedBlockPanel::selectedDeviceIndex (*processor), packIndex (*processor, "Twin Crunch")) << "no PACK: the Crunch channel";
    auto* amp = dynamic_cast<CapturedBlockPanel*> (editor->getFaceplate().blockFor ("AMP"));
    ASSERT_NE (amp, nullptr);
    EXPECT_TRUE (amp->holdGlyphs) << "GLYPHS holds the picture's glyphs in";
    EXPECT_TRUE (amp->isLoudnessTagShown()) << "the shot shows the tag the freeze left to the page";
    EXPECT_TRUE (processor->isSuspended()) << "the device's own blocks are held while the riff plays";
    EXPECT_EQ (processor->getSampleRate(), 48000.0);
    const auto until = juce::Time::getMillisecondCounter() + 10000;
    // The shot finishes through the message loop, so it is run in slices of 50 ms until quit is
    // called or 10 s have passed.
    while (! quit && juce::Time::getMillisecondCounter() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // The files are read only after the quit, because before it they may not be written yet.
    ASSERT_TRUE (quit);
    EXPECT_EQ (folder.getFile().getChildFile ("done.txt").loadFileAsString(), "done");
    EXPECT_FALSE (folder.getFile().getChildFile ("no-pack.txt").exists());
    const auto live = juce::ImageFileFormat::loadFrom (folder.getFile().getChildFile ("live.png"));
    EXPECT_EQ (live.getHeight(), 540);
    riff.deleteFile();
}
} // namespace tonewell
