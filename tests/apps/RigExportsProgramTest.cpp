// The rig program started with the developer export variables, as a developer runs it:
// the faceplate export (the program stays up and is ended by its pid) and the live shot
// (the program quits by itself), in a temporary home without a sound card.
#include "CheckoutPaths.h"
#include "JackSession.h"
#include "ProgramOutput.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>
#include <nlohmann/json.hpp>

namespace
{
using namespace tonewell::test;

// A home without a sound card, with the export variables the test sets (removed afterwards).
struct ExportRun
{
    ExportRun()
    {
        // No server answers to this name, and the next variable keeps libjack from launching one,
        // so a JACK server already running on the machine plays no part in the test.
        home.point ("JACK_DEFAULT_SERVER", "tonewell-no-such-server");
        home.point ("JACK_NO_START_SERVER", "1");
    }

    // A program still running is asked to quit first (killed outright, it would leave its
    // window's shared memory behind).
    ~ExportRun() { endProgram (program, pid); }

    juce::File folder (const char* name) const { return home.dir.getChildFile (name); }

    // May be called again once the earlier program has ended: `pid` is overwritten, so the
    // destructor can only signal the program started last.
    bool start()
    {
        const bool started = program.start (juce::StringArray { TONEWELL_PROGRAM }, juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut);
        // Looked up straight after the start, because the newest child is taken to be this
        // program. After a failed start, -1 keeps `askToQuit` from signalling anything.
        pid = started ? newestChildProcess() : -1;
        return started;
    }

    // Polls for a file holding `text` for at most `seconds`.
    static bool waitForText (const juce::File& file, const juce::String& text, int seconds)
    {
        // Ten looks a second: 60 seconds makes 600 looks, plus the time spent reading the file.
        for (int waited = 0; waited < seconds * 10; ++waited)
        {
            // The whole content must match, so a half-written file or a leftover "stale" counts as
            // not there yet.
            if (file.existsAsFile() && file.loadFileAsString() == text)
                return true;
            juce::Thread::sleep (100);
        }
        return false;
    }

    // Declared before `program`, so it is destroyed after it; the destructor's body has already
    // ended the program by then.
    TemporaryHome home;
    juce::ChildProcess program;
    pid_t pid = -1;
};

// Writes 48000 samples at 48 kHz, one second, as a 24-bit stereo WAV, and hands the file back so
// the call can sit inside the setting of a variable.
juce::File oneSecondRiff (const juce::File& file)
{
    juce::AudioBuffer<float> riff (2, 48000);
    for (int i = 0; i < riff.getNumSamples(); ++i)
        riff.setSample (0, i, 0.3f * std::sin (2.0f * juce::MathConstants<float>::pi * 110.0f * i / 48000.0f));
    juce::WavAudioFormat wav;
    // The writer owns the stream. Both go at the return, which completes the WAV header and closes
    // the file before a program opens it.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (riff, 0, riff.getNumSamples());
    return file;
}
} // namespace

TEST (RigExports, FaceplateExportWritesItsFilesAndARerunReplacesThem)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    ExportRun run;
    const auto out = run.folder ("export");
    // Set before `start`, since a child process gets its environment when it is launched.
    run.home.point ("TONEWELL_WEB_EXPORT", out.getFullPathName());

    // Both passes share one home and folder, so the second one meets the files spoiled at the end
    // of the first.
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE (run.start());
        ASSERT_TRUE (ExportRun::waitForText (out.getChildFile ("done.txt"), "done", 60)) << run.program.readAllProcessOutput();
        // Gives a program that would quit after its export the time to do so before the check.
        juce::Thread::sleep (200);
        EXPECT_TRUE (run.program.isRunning()) << "the export does not end the program";
        endProgram (run.program, run.pid);

        EXPECT_EQ (out.getChildFile ("done.txt").loadFileAsString(), "done");
        EXPECT_FALSE (out.getChildFile ("errors.txt").exists());
        // The ordered type keeps the keys as the file has them; the plain one sorts them, and the
        // check of the first key would mean nothing.
        const auto document = nlohmann::ordered_json::parse (out.getChildFile ("places.json").loadFileAsString().toStdString());
        EXPECT_EQ (document["format"], "tonewell-web-faceplate");
        EXPECT_EQ (document["schema"], 1);
        EXPECT_EQ (document.begin().key(), "format");
        const auto cabin = juce::ImageFileFormat::loadFrom (out.getChildFile ("cabin.png"));
        const auto small = juce::ImageFileFormat::loadFrom (out.getChildFile ("cabin@1x.png"));
        // The large picture has two pixels per stage unit, rounded after doubling: a width of
        // 960.3 would give 1921, not 1920.
        EXPECT_EQ (cabin.getWidth(), juce::roundToInt ((double) document["stage"]["w"] * 2));
        EXPECT_EQ (cabin.getHeight(), juce::roundToInt ((double) document["stage"]["h"] * 2));
        EXPECT_EQ (small.getHeight(), juce::roundToInt ((double) document["stage"]["h"]));
        for (auto it = document["sprites"].begin(); it != document["sprites"].end(); ++it)
            ASSERT_TRUE (out.getChildFile (it.key()).existsAsFile()) << it.key();

        // The second pass must replace all of this.
        out.getChildFile ("done.txt").replaceWithText ("stale");
        // Text is no picture: if it were left in place, the image would load as invalid with a
        // width of 0 and fail the size checks.
        out.getChildFile ("cabin.png").replaceWithText ("stale");
        out.getChildFile ("places.json").replaceWithText ("stale");
    }
}

TEST (RigExports, LiveShotPlaysARiffShootsAndQuits)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    ExportRun run;
    const auto out = run.folder ("live");
    run.home.point ("TONEWELL_LIVE_SHOT", out.getFullPathName());
    run.home.point ("TONEWELL_LIVE_SHOT_DI", oneSecondRiff (run.folder ("riff.wav")).getFullPathName());
    // A name that matches no channel: the shot must note it in `no-pack.txt` and still be taken.
    run.home.point ("TONEWELL_LIVE_SHOT_PACK", "No Such Amp");
    run.home.point ("TONEWELL_LIVE_SHOT_SCALE", "1");

    ASSERT_TRUE (run.start());
    ASSERT_TRUE (run.program.waitForProcessToFinish (60000)) << "the live shot quits by itself";
    EXPECT_EQ (run.program.getExitCode(), 0u);
    EXPECT_EQ (out.getChildFile ("done.txt").loadFileAsString(), "done");
    EXPECT_EQ (out.getChildFile ("no-pack.txt").loadFileAsString(), "no channel named No Such Amp; played what was up");
    const auto live = juce::ImageFileFormat::loadFrom (out.getChildFile ("live.png"));
    const auto framed = juce::ImageFileFormat::loadFrom (out.getChildFile ("live-16x9.png"));
    ASSERT_TRUE (live.isValid() && framed.isValid());
    EXPECT_EQ (live.getHeight(), 540) << "scale 1: one pixel per design unit";
    // With the live picture 540 high, the framed one is 736 high and 1308 wide (736 x 16 / 9 =
    // 1308.4).
    EXPECT_EQ (framed.getHeight(), live.getHeight() + 196);
    EXPECT_EQ (framed.getWidth(), juce::roundToInt (framed.getHeight() * 16.0 / 9.0));
    EXPECT_EQ (framed.getPixelAt (2, 2), juce::Colour (0xff08080d));
}

TEST (RigExports, LiveShotWithoutARiffSaysSoAndQuits)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    ExportRun run;
    const auto out = run.folder ("live");
    run.home.point ("TONEWELL_LIVE_SHOT", out.getFullPathName());
    run.home.point ("TONEWELL_LIVE_SHOT_DI", {});

    ASSERT_TRUE (run.start());
    ASSERT_TRUE (run.program.waitForProcessToFinish (30000));
    EXPECT_EQ (run.program.getExitCode(), 0u);
    // `done.txt` is written here too, with the reason in place of "done", so its presence alone
    // does not mean a shot was taken.
    EXPECT_EQ (out.getChildFile ("done.txt").loadFileAsString(), "no riff: ");
    EXPECT_FALSE (out.getChildFile ("live.png").exists());
}

TEST (RigExports, AnExportFolderThatIsAFileIsRefusedAndKept)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    ExportRun run;
    const auto plain = run.folder ("a-file");
    plain.replaceWithText ("keep me");
    run.home.point ("TONEWELL_WEB_EXPORT", plain.getFullPathName());
    run.home.point ("TONEWELL_LIVE_SHOT", plain.getFullPathName());
    // A real riff is supplied so that the missing-riff case cannot be what stops the live shot.
    run.home.point ("TONEWELL_LIVE_SHOT_DI", oneSecondRiff (run.folder ("riff.wav")).getFullPathName());

    ASSERT_TRUE (run.start());
    // The live shot refuses and quits the program; the faceplate export, posted at the same
    // moment, refuses too.
    ASSERT_TRUE (run.program.waitForProcessToFinish (30000));
    EXPECT_EQ (run.program.getExitCode(), 0u);
    // Standard output and error are both piped, so the message is found on either; one refusal is
    // enough to match.
    const auto output = run.program.readAllProcessOutput();
    EXPECT_TRUE (output.contains ("cannot write into")) << output;
    // The unchanged content shows that neither export replaced or emptied the file.
    EXPECT_EQ (plain.loadFileAsString(), "keep me");
}
