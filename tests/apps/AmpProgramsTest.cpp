// The five amp programs as a user starts them, with the build's art: each opens a window
// named after its product at its console's size (not the smaller missing-art screen), and
// says why it is silent on a machine without a sound card; and MossdenAmp with the web-face
// export and the CPU sky writes its face to done.txt. Each is ended by its pid. And every
// program, the rig's too, started where no display answers says so and ends at once.
#include "CheckoutPaths.h"
#include "JackSession.h"
#include "ProgramOutput.h"
#include "ProgramWindow.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace tonewell::test;

namespace
{
// The five amp programs' files (named relative to the build tree).
juce::StringArray ampProgramFiles()
{
    juce::StringArray files;
    for (const auto& relative : juce::StringArray::fromTokens (TONEWELL_AMP_PROGRAM_FILES, "|", ""))
        files.add (inBuildDir (relative.toRawUTF8()));
    return files;
}

// A program started as a session manager starts it: its own process, its pid known, its
// output in a file of the temporary home (read when a check fails).
struct SessionProgram
{
    SessionProgram (const juce::String& file, const juce::File& log)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);
        const std::string path = file.toStdString();
        char* argv[] = { const_cast<char*> (path.c_str()), nullptr };
        if (posix_spawn (&pid, path.c_str(), &actions, nullptr, argv, environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
    }

    ~SessionProgram()
    {
        if (running())
        {
            ::kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }

    bool running()
    {
        if (pid <= 0 || ended)
            return false;
        if (waitpid (pid, &status, WNOHANG) == pid)
            ended = true;
        return ! ended;
    }

    // Waits (bounded) for the program to end; true when it has.
    bool ends (int ms)
    {
        for (int waited = 0; waited < ms && running(); waited += 50)
            juce::Thread::sleep (50);
        return ended;
    }

    // Waits (bounded) for the program to end; true when it ended by returning 0 from main.
    bool endedCleanly (int ms) { return ends (ms) && WIFEXITED (status) && WEXITSTATUS (status) == 0; }

    pid_t pid = -1;
    int status = 0;
    bool ended = false;
};

// A display number that no X server on this machine holds: none has its lock file or
// socket.
juce::String unusedDisplay()
{
    int number = 7331;
    while (juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists()
           || juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists())
        ++number;
    return ":" + juce::String (number);
}

juce::StringArray storedKeys (const juce::File& settings)
{
    juce::StringArray keys;
    if (auto xml = juce::parseXML (settings))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            keys.add (value->getStringAttribute ("name"));
    return keys;
}
} // namespace

TEST (AmpPrograms, EachOpensItsConsoleInAWindowOfItsOwn)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    TemporaryHome home;
    home.point ("TONEWELL_FACTORY_DIR", TONEWELL_FACTORY);
    home.point ("JACK_DEFAULT_SERVER", "tonewell-no-such-server");
    home.point ("JACK_NO_START_SERVER", "1");

    const auto files = ampProgramFiles();
    ASSERT_EQ (files.size(), 5);
    // All five at once, as a user may run them side by side.
    std::vector<std::unique_ptr<juce::ChildProcess>> programs;
    std::vector<std::unique_ptr<ProgramOutput>> outputs;
    for (const auto& file : files)
    {
        programs.push_back (std::make_unique<juce::ChildProcess>());
        ASSERT_TRUE (programs.back()->start (juce::StringArray { file }, juce::ChildProcess::wantStdErr)) << file;
        outputs.push_back (std::make_unique<ProgramOutput> (*programs.back()));
    }
    for (size_t i = 0; i < programs.size(); ++i)
    {
        const auto name = juce::File (files[(int) i]).getFileName();
        SCOPED_TRACE (name);
        const auto size = waitForWindow (name, *programs[i]);
        ASSERT_TRUE (size.has_value()) << outputs[i]->soFar();
        // The console opens at 1024 x 576 (the missing-art screen is 720 x 420), inside
        // the window's border, title bar and the holder's notice bar.
        EXPECT_GE (size->first, 1024);
        EXPECT_LE (size->first, 1024 + 16);
        EXPECT_GE (size->second, 576);
        EXPECT_LE (size->second, 576 + 80);
        EXPECT_TRUE (outputs[i]->waitFor (name + ": no audio device is open")) << outputs[i]->soFar();
        EXPECT_TRUE (programs[i]->isRunning());
    }
    // Said on the terminal only: no dialog over the windows (the holder's notice bar is the
    // one notice in the window).
    EXPECT_FALSE (windowSize ("No audio device").has_value());
    // All asked to quit at once, then each waited for as its reader goes.
    for (auto& output : outputs)
        output->requestEnd();
    outputs.clear();
}

// The export never quits by itself: the test waits for done.txt, reads what a page would,
// then ends the program by its pid.
TEST (AmpPrograms, MossdenWithTheWebExportAndTheCpuSkyWritesItsFaceOnStills)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    TemporaryHome home;
    const auto folder = home.dir.getChildFile ("web face");
    home.point ("TONEWELL_FACTORY_DIR", TONEWELL_FACTORY);
    home.point ("JACK_DEFAULT_SERVER", "tonewell-no-such-server");
    home.point ("JACK_NO_START_SERVER", "1");
    home.point ("TONEWELL_WEB_EXPORT", folder.getFullPathName());
    home.point ("MOSSDEN_SKY", "cpu");
    // The quickest encoder effort: the same files at the same sizes (the smallest files by
    // default are the WebP writer's tests' to check), in seconds instead of minutes.
    home.point ("TONEWELL_WEB_EXPORT_EFFORT", "0");

    juce::String file;
    for (const auto& f : ampProgramFiles())
        if (juce::File (f).getFileName() == "MossdenAmp")
            file = f;
    ASSERT_TRUE (file.isNotEmpty());
    juce::ChildProcess program;
    ASSERT_TRUE (program.start (juce::StringArray { file }, juce::ChildProcess::wantStdErr));
    ProgramOutput output (program);
    const auto done = folder.getChildFile ("done.txt");
    // A main poster and four poses 2.5 s apart, on the program's own timers: under half a
    // minute on a busy two-core machine; the wait for done.txt gives it five.
    for (int waited = 0; waited < 300000 && ! done.exists() && program.isRunning(); waited += 250)
        juce::Thread::sleep (250);
    const bool ran = program.isRunning();
    output.end();
    ASSERT_TRUE (ran) << output.soFar();
    ASSERT_EQ (done.loadFileAsString(), "done");

    const auto doc = nlohmann::ordered_json::parse (folder.getChildFile ("places.json").loadFileAsString().toStdString());
    EXPECT_EQ (doc["posters"].size(), 4u) << "one poster per channel";
    EXPECT_EQ (doc["window"], doc["world"]["glass"]);
    EXPECT_FALSE (juce::String (doc["posterWindow"].get<std::string>()).startsWith ("live: ")) << "the CPU sky has no live frames";
    EXPECT_EQ (doc["stills"].size(), 4u);
    for (const auto& still : doc["stills"])
        EXPECT_TRUE (folder.getChildFile (still.get<std::string>()).existsAsFile()) << still;
    EXPECT_TRUE (folder.getChildFile ("cockpit.json").existsAsFile());
    for (const auto& sprite : doc["spriteBounds"].items())
        EXPECT_TRUE (folder.getChildFile ("sprites/" + juce::String (sprite.key()) + ".webp").existsAsFile()) << sprite.key();
    EXPECT_FALSE (folder.getChildFile ("errors.txt").exists()) << folder.getChildFile ("errors.txt").loadFileAsString();
}

// A session manager ends the programs with SIGTERM when the user logs out: each then keeps
// its settings as its window's close button does (its state, where its window stood).
TEST (ProgramSettings, SurviveATerminationSignal)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    juce::String mossden;
    for (const auto& f : ampProgramFiles())
        if (juce::File (f).getFileName() == "MossdenAmp")
            mossden = f;
    ASSERT_TRUE (mossden.isNotEmpty());
    for (const auto& file : { mossden, juce::String (TONEWELL_RIG_PROGRAM) })
    {
        const auto name = juce::File (file).getFileName();
        SCOPED_TRACE (name);
        TemporaryHome home;
        home.point ("TONEWELL_FACTORY_DIR", TONEWELL_FACTORY);
        home.point ("JACK_DEFAULT_SERVER", "tonewell-no-such-server");
        home.point ("JACK_NO_START_SERVER", "1");
        const auto log = home.dir.getChildFile ("program.log");

        SessionProgram program (file, log);
        ASSERT_GT (program.pid, 0);
        // Up once its window is (the rig's window is smaller than a console).
        bool shown = false;
        for (int waited = 0; waited < 60000 && ! shown && program.running(); waited += 200)
        {
            const auto size = windowSize (name);
            shown = size.has_value() && size->first >= 600 && size->second >= 300;
            if (! shown)
                juce::Thread::sleep (200);
        }
        ASSERT_TRUE (shown) << log.loadFileAsString();

        ASSERT_EQ (::kill (program.pid, SIGTERM), 0);
        EXPECT_TRUE (program.endedCleanly (30000)) << log.loadFileAsString();
        const auto keys = storedKeys (home.dir.getChildFile (".config").getChildFile (name + ".settings"));
        EXPECT_TRUE (keys.contains ("filterState")) << keys.joinIntoString (" ");
        EXPECT_TRUE (keys.contains ("windowX")) << keys.joinIntoString (" ");
    }
}

// Started where no display answers (over SSH without forwarding, from a service or a cron
// job), each program says so in one line naming itself and the display, and ends with an
// error code instead of a signal, before it writes anything in the home: no settings,
// data or cache folder.
TEST (ProgramsWithoutADisplay, SaySoInOneLineAndLeaveTheHomeEmpty)
{
    auto programs = ampProgramFiles();
    programs.add (TONEWELL_RIG_PROGRAM);
    ASSERT_EQ (programs.size(), 6);
    // One start: `display` empty leaves DISPLAY unset; `named` is what the line must name.
    const auto start = [] (const juce::String& file, const juce::String& display, const juce::String& named) {
        const auto name = juce::File (file).getFileName();
        SCOPED_TRACE (name + " with DISPLAY " + (display.isEmpty() ? "unset" : display));
        TemporaryHome home;
        const auto userHome = home.dir.getChildFile ("home");
        ASSERT_TRUE (userHome.createDirectory());
        home.point ("HOME", userHome.getFullPathName());
        home.point ("XDG_CACHE_HOME", {});
        home.point ("DISPLAY", display);
        const auto log = home.dir.getChildFile ("program.log");

        SessionProgram program (file, log);
        ASSERT_GT (program.pid, 0);
        // A generous bound for a busy machine: the refusal comes before JUCE starts.
        ASSERT_TRUE (program.ends (60000)) << log.loadFileAsString();
        const auto said = log.loadFileAsString();
        ASSERT_TRUE (WIFEXITED (program.status)) << "ended by signal " << WTERMSIG (program.status) << ":\n" << said;
        EXPECT_NE (WEXITSTATUS (program.status), 0) << said;
        const auto lines = juce::StringArray::fromLines (said.trimEnd());
        EXPECT_EQ (lines.size(), 1) << said;
        EXPECT_TRUE (lines[0].startsWith (name + ": ")) << said;
        EXPECT_TRUE (lines[0].contains (named)) << said;
        // Hidden ones included: settings live in ~/.config, data and cache below ~/.local and ~/.cache.
        const auto left = userHome.findChildFiles (juce::File::findFilesAndDirectories, true);
        EXPECT_TRUE (left.isEmpty()) << left.getFirst().getFullPathName();
    };
    const auto unused = unusedDisplay();
    const std::pair<juce::String, juce::String> displays[] = { { {}, "DISPLAY is unset" }, { unused, "\"" + unused + "\"" } };
    for (const auto& file : programs)
        for (const auto& [display, named] : displays)
            start (file, display, named);
}
