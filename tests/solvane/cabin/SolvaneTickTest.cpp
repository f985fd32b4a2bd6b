// The editor's frame on a fake clock: the CPU cabin's light sets and cross-fade, the flash,
// the live world taking the cabin over, the drums and the developer switches (poses, the
// snapshot pair and the tour log).
#include "SolvaneFixture.h"

#include "FakeDrive.h"

#include <gtest/gtest.h>

#include <cmath>

#if TONEWELL_SOLVANE_WORLD
#include "solvane/world/SolvaneDrive.h"
#endif

namespace tonewell::solvane::test
{
namespace
{
template <typename F>
bool waitFor (F done)
{
    for (int i = 0; i < 500 && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return done();
}

int heldSets (const SolvaneEditor& editor)
{
    int n = 0;
    for (const auto& s : editor.lightSets.slots)
        n += s != nullptr ? 1 : 0;
    return n;
}

// The cabin picture as painted on screen, at stage size.
juce::Image paintedPicture (SolvaneEditor& editor)
{
    juce::Image image (juce::Image::ARGB, 1672, 941, true);
    juce::Graphics g (image);
    editor.picture->paint (g);
    return image;
}

bool near (juce::Colour a, juce::Colour b, int tolerance = 12)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Lightning on the cabin: the world's to give while it runs in the live view, else the cabin's own.
void setFlash (SolvaneEditor& editor, float flash)
{
#if TONEWELL_SOLVANE_WORLD
    if (editor.drive != nullptr)
        editor.drive->shared().cabinFlash = flash;
#endif
    editor.cabin.flash = flash;
}

// Ticks at 60 frames a second until `done` or `limit` seconds; the seconds it took.
template <typename F>
double tickUntil (SolvaneEditor& editor, F done, double limit)
{
    double t = 0;
    while (! done() && t < limit)
    {
        editor.tick (1.0f / 60.0f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        t += 1.0 / 60.0;
    }
    return t;
}
} // namespace

TEST (SolvaneTick, CleanFadesToSetOneAndSettlesHoldingOneSet)
{
    Solvane amp;
    auto& editor = amp.open();
    editor.tick (1.0f / 60.0f); // the first CPU tick builds DIRTY's set 0 at once
    ASSERT_NE (editor.lightSets.slots[0], nullptr);
    EXPECT_TRUE (near (paintedPicture (editor).getPixelAt (100, 800), setColour (0)));

    editor.chooseChannel (0); // CLEAN
    ASSERT_TRUE (waitFor ([&] {
        editor.tick (0.0f);
        return editor.lightSets.slots[1] != nullptr;
    }));
    const double took = tickUntil (
        editor, [&] { return heldSets (editor) == 1 && editor.lightSets.slots[1] != nullptr; }, 10.0);
    EXPECT_GT (took, 2.5);
    EXPECT_LT (took, 4.5);
    EXPECT_EQ (std::lround (64 * editor.cabin.lit), 64);
    EXPECT_TRUE (near (paintedPicture (editor).getPixelAt (100, 800), setColour (1)));

    // A flash (from the world when there is one) brings in set 2 and blends it over the cabin.
    setFlash (editor, 0.6f);
    ASSERT_TRUE (waitFor ([&] {
        editor.tick (0.0f);
        return editor.lightSets.slots[2] != nullptr;
    }));
    const auto flashed = paintedPicture (editor).getPixelAt (100, 800);
    EXPECT_TRUE (near (flashed, setColour (1).interpolatedWith (setColour (2), 38.0f / 64.0f), 16)) << flashed.toDisplayString (true);
    setFlash (editor, 0.0f);
    tickUntil (editor, [&] { return heldSets (editor) == 1; }, 2.0);
    EXPECT_EQ (heldSets (editor), 1);
}

TEST (SolvaneTick, WhileTheLiveWorldDrawsTheCabinNoLightIsHeldAndThePictureIsEmpty)
{
    Solvane amp;
    auto& editor = amp.open();
    editor.tick (0.02f);
    ASSERT_GT (heldSets (editor), 0);
    editor.forcedLive = true;
    editor.tick (0.02f);
    EXPECT_EQ (heldSets (editor), 0);
    EXPECT_EQ (editor.lightBlend.mixedAmount, -1);
    const auto image = paintedPicture (editor);
    EXPECT_EQ (image.getPixelAt (100, 800).getAlpha(), 0);
    // Key of the picture's cache: lit 1, no flash, generation 3, not live.
    editor.forcedLive = false;
    editor.cabin.lit = 1.0f;
    editor.cabin.flash = 0.0f;
    editor.generation = 3;
    EXPECT_EQ (editor.picture->stateKey(), 393344);
}

#if TONEWELL_SOLVANE_WORLD
TEST (SolvaneTick, OnScreenTheWorldDrawsTheCabinAndTheTickFeedsIt)
{
    Solvane amp;
    auto& editor = amp.open();
    ASSERT_NE (editor.drive, nullptr);
    auto& shared = editor.drive->shared();

    // The wheel, the tuner and the world's autopilot meet in the tick.
    editor.tunerNote = 9;
    editor.cabin.wheelDeg = 30.0f;
    editor.tick (1.0f / 60.0f);
    EXPECT_EQ (shared.tunerNote.load(), 9);
    EXPECT_TRUE (shared.tunerPending.load());
    EXPECT_NEAR (shared.dragAngle.load(), editor.cabin.wheelDeg, 1e-4f);
    editor.tunerNote = -1;
    shared.autopilotTurn = 0.13f; // half a wheel of the world's own turn
    for (int i = 0; i < 600; ++i)
        editor.tick (1.0f / 60.0f);
    EXPECT_NEAR (editor.autopilotShare, 0.5f, 1e-4f);
    EXPECT_NEAR (editor.cabin.wheelDeg, 45.0f, 0.5f);
    EXPECT_EQ (shared.tunerNote.load(), -1);
    shared.autopilotTurn = 0.0f;

    // On screen the world comes up on the GPU and draws the cabin itself: no CPU light is kept
    // and the cabin picture paints nothing of its own.
    editor.setSize (836, 470);
    editor.addToDesktop (0);
    editor.setVisible (true);
    for (int i = 0; i < 2000 && ! editor.liveNow() && ! editor.windscreen->status().glFailed; ++i)
    {
        editor.tick (1.0f / 60.0f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    ASSERT_TRUE (editor.liveNow()) << editor.windscreen->status().message;
    editor.tick (1.0f / 60.0f);
    EXPECT_EQ (heldSets (editor), 0);
    EXPECT_FALSE (editor.standInSky.isVisible());
    EXPECT_EQ (paintedPicture (editor).getPixelAt (100, 800).getAlpha(), 0);
    editor.setVisible (false);
    editor.removeFromDesktop();
}
#endif

TEST (SolvaneTick, OnScreenTheCabinWaitsThreeSecondsForTheWorldThenLightsItself)
{
    // A world that builds its GL but never shows the cabin.
    const auto builtIn = worldFactory();
    worldFactory() = [] { return std::unique_ptr<brasslark::Drive> (new brasslark::test::FakeDrive()); };
    Solvane amp;
    auto& editor = amp.open();
    worldFactory() = builtIn;
    editor.setSize (836, 470);
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_FALSE (editor.windscreen->status().glFailed);
    for (double t : { 0.0, 1.0, 2.9 })
    {
        amp.seconds = 100.0 + t;
        editor.tick (1.0f / 60.0f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_EQ (heldSets (editor), 0) << t;
        EXPECT_EQ (editor.composedLight(), nullptr) << t;
    }
    amp.seconds = 103.1;
    editor.tick (1.0f / 60.0f);
    EXPECT_TRUE (editor.liveWaitExpired);
    EXPECT_EQ (heldSets (editor), 1) << "the first light after the wait is built at once";
    EXPECT_NE (editor.composedLight(), nullptr);
    editor.setVisible (false);
    editor.removeFromDesktop();
}

TEST (SolvaneTick, DuringTheWaitForTheWorldTheCabinsLightIsMadeAsideAndTakenAtOnce)
{
    const auto builtIn = worldFactory();
    worldFactory() = [] { return std::unique_ptr<brasslark::Drive> (new brasslark::test::FakeDrive()); };
    Solvane amp;
    auto& editor = amp.open();
    worldFactory() = builtIn;
    editor.setSize (836, 470);
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_FALSE (editor.windscreen->status().glFailed);
    const int set = editor.rig.channelIndex() == 0 ? 1 : 0;
    const int jobs = editor.lightSets.jobsStarted;
    amp.seconds = 100.0;
    editor.tick (1.0f / 60.0f);
    EXPECT_EQ (editor.lightSets.jobsStarted, jobs + 1) << "the pool makes the light while the world may still come";
    ASSERT_TRUE (waitFor ([&] { return editor.lightSets.aside[(size_t) set] != nullptr; }));
    amp.seconds = 102.9;
    editor.tick (1.0f / 60.0f);
    EXPECT_EQ (heldSets (editor), 0);
    EXPECT_EQ (editor.composedLight(), nullptr);
    EXPECT_EQ (editor.lightSets.jobsStarted, jobs + 1);

    amp.seconds = 103.1;
    editor.tick (1.0f / 60.0f);
    EXPECT_EQ (heldSets (editor), 1);
    EXPECT_EQ (editor.lightSets.jobsStarted, jobs + 1) << "the wait's end builds nothing more";
    EXPECT_NE (editor.composedLight(), nullptr);
    editor.setVisible (false);
    editor.removeFromDesktop();
}

TEST (SolvaneTick, TheNeedlesFollowTheWorldTapOrElseTheInputLevel)
{
    Solvane amp;
    auto& editor = amp.open();
    auto& meters = amp.processor->meters;
    // A hard pick: a peak of -10 dBFS with an onset ratio of 6 dB counts one onset and kicks.
    const int onsets = editor.cabin.onsetCount;
    meters.litPeak = 0.316f;
    meters.litRatio = 4.0f;
    editor.tick (1.0f / 60.0f);
    EXPECT_EQ (editor.cabin.onsetCount, onsets + 1);
    EXPECT_EQ (editor.cabin.kick, 1.0f);
    EXPECT_EQ (meters.litPeak.load(), -1.0f) << "the tap is taken";
    EXPECT_NEAR (editor.earPeak.load(), 0.316f, 1e-6f);
    // With the tap idle the gas needle follows the input level alone and nothing kicks.
    editor.cabin.gas = 0.0f;
    const int counted = editor.cabin.onsetCount;
    for (int i = 0; i < 120; ++i)
    {
        meters.inputLevelDb = -12.0f;
        editor.tick (1.0f / 60.0f);
    }
    EXPECT_GT (editor.cabin.gas, 0.9f);
    EXPECT_EQ (editor.cabin.onsetCount, counted);
}

TEST (SolvaneTick, TheTunerTurnsTheDrumsAndLongFramesCountAsATenth)
{
    Solvane amp;
    auto& editor = amp.open();
    struct Step
    {
        int note, letterTarget;
    };
    for (const auto& s : { Step { 4, 3 }, Step { 5, 4 }, Step { 0, 1 }, Step { 11, 7 }, Step { 0, 1 }, Step { 6, 4 } })
    {
        editor.tunerNote = s.note;
        editor.tick (1.0f / 60.0f);
        EXPECT_EQ (editor.cabin.noteDrum.target, s.letterTarget) << s.note;
        EXPECT_EQ (editor.cabin.noteName, noteNameOf (s.note));
    }
    // A stall of five seconds moves the clock of the cabin by a tenth only.
    editor.frame();
    editor.cabin.kick = 1.0f;
    editor.cabin.onsetCount = editor.cabin.kickSeen;
    amp.seconds += 5.0;
    editor.frame();
    EXPECT_NEAR (editor.cabin.kick, std::exp (-0.1f / 0.33f), 1e-4f);
}

TEST (SolvaneTick, DeveloperSwitchesPoseTheFaceAndGarbageReadsZero)
{
    struct Case
    {
        const char *pose, *steer, *tuner, *name;
        int channel;
        bool bypassed;
        float wheel;
        int note;
        float cents;
    };
    const Case cases[] = {
        { "dirty", "", "", "face-dirty", 1, false, 0, -1, 0 },
        { "PARK", "", "", "face-park", 1, true, 0, -1, 0 },
        { "clean", "0.5", "", "face-clean-steer", 0, false, 45, -1, 0 },
        { "", "-3", "9,-20", "face-steer-tuner", 1, false, -90, 9, -20 },
        { "", "abc", "x_y", "face-steer-tuner", 1, false, 0, 0, 0 },
        // Values that are not UTF-8 text read as unset (a single 0xA0 once made a copy of a
        // negative size).
        { "\xa0", "\xa0", "\xa0", "face", 1, false, 0, -1, 0 },
        { "dirty", "0.5\xff", "9\xa0", "face-dirty", 1, false, 0, -1, 0 },
    };
    for (const auto& c : cases)
    {
        ScopedEnv pose ("SOLVANE_POSE", c.pose), steer ("SOLVANE_STEER", c.steer), tuner ("SOLVANE_TUNER", c.tuner);
        Solvane amp;
        auto& editor = amp.open();
        EXPECT_EQ (editor.faceName, c.name);
        EXPECT_EQ (editor.rig.channelIndex(), c.channel) << c.name;
        EXPECT_EQ (amp.bypassed(), c.bypassed) << c.name;
        EXPECT_NEAR (editor.cabin.wheelDeg, c.wheel, 1e-4f) << c.name;
        EXPECT_EQ (editor.tunerNote, c.note) << c.name;
        EXPECT_EQ (editor.tunerCents, c.cents) << c.name;
    }
}

TEST (SolvaneTick, TheSnapshotWritesBothScalesAtFrameFortyFive)
{
    juce::TemporaryFile folder;
    ScopedEnv snapshot ("SOLVANE_SNAPSHOT", folder.getFile().getFullPathName().toStdString());
    Solvane amp;
    auto& editor = amp.open();
    int done = 0;
    editor.onDone = [&done] { ++done; };
    editor.setSize (836, 470);
    for (int frame = 1; frame <= 44; ++frame)
    {
        amp.seconds += 1.0 / 60.0;
        editor.frame();
    }
    EXPECT_FALSE (folder.getFile().getChildFile ("face-1x.png").exists());
    editor.frame();
    EXPECT_EQ (done, 1);
    const auto one = juce::ImageFileFormat::loadFrom (folder.getFile().getChildFile ("face-1x.png"));
    const auto two = juce::ImageFileFormat::loadFrom (folder.getFile().getChildFile ("face-2x.png"));
    ASSERT_TRUE (one.isValid() && two.isValid());
    EXPECT_EQ (one.getWidth(), 836);
    EXPECT_EQ (two.getWidth(), 2 * one.getWidth());
    EXPECT_EQ (two.getHeight(), 2 * one.getHeight());
    // The cabin is in the picture: the dashboard's set colour below the windows.
    EXPECT_TRUE (near (one.getPixelAt (350, 375), setColour (0), 24)) << one.getPixelAt (350, 375).toDisplayString (true);
    folder.getFile().deleteRecursively();
}

TEST (SolvaneTick, TheTourAppendsFiveLinesOverTwentyEightSeconds)
{
    juce::TemporaryFile log;
    log.getFile().replaceWithText ("earlier\r\n");
    ScopedEnv tour ("SOLVANE_TOUR", log.getFile().getFullPathName().toStdString());
    Solvane amp;
    auto& editor = amp.open();
    editor.footprint = [] { return std::optional<std::uint64_t> (412u * 1048576u + 314573u); };
    int done = 0;
    editor.onDone = [&done] { ++done; };
    for (double t : { 0.0, 1.0, 6.5, 7.0, 8.2, 16.0, 25.0, 30.0, 40.0 })
    {
        amp.seconds = 100.0 + t;
        editor.frame();
        if (t == 8.2)
        {
            EXPECT_EQ (editor.rig.channelIndex(), 1);
        }
        if (t == 25.0)
        {
            EXPECT_EQ (editor.cabin.flash, 0.6f);
        }
    }
    EXPECT_EQ (done, 1);
    const auto text = log.getFile().loadFileAsString();
    juce::StringArray lines;
    lines.addTokens (text, "\n", "");
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 6) << text;
    const char* labels[] = { "earlier", "clean-idle", "switching", "dirty-idle", "flash", "end" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE (lines[i].startsWith (juce::String (labels[i]) + (i == 0 ? "" : " held "))) << lines[i];
        EXPECT_TRUE (lines[i].endsWith ("\r")) << lines[i];
    }
    EXPECT_TRUE (lines[1].trimEnd().endsWith (" 412.3")) << lines[1];
    EXPECT_TRUE (lines[1].contains (" lights at ")) << lines[1];
}
} // namespace tonewell::solvane::test
