// The five amp programs as a user starts them, with the build's art: each opens a window
// named after its product at its console's size (not the smaller missing-art screen), and
// says why it is silent on a machine without a sound card; and MossdenAmp with the web-face
// export and the CPU sky writes its face to done.txt. Each is ended by its pid.
#include "JackSession.h"
#include "ProgramOutput.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <utility>

namespace
{
using namespace tonewell::test;

// The size of the largest window with this exact name, if there is one (JUCE also makes
// small windows of the program's name while it starts).
std::optional<std::pair<int, int>> windowSize (const juce::String& name)
{
    std::optional<std::pair<int, int>> largest;
    juce::ChildProcess list;
    if (! list.start (juce::StringArray { "xwininfo", "-root", "-tree" }))
        return std::nullopt;
    const auto lines = juce::StringArray::fromLines (list.readAllProcessOutput());
    for (const auto& line : lines)
    {
        if (! line.contains ("\"" + name + "\":"))
            continue;
        // "0x1200007 "MossdenAmp": ("MossdenAmp" "MossdenAmp")  1024x576+0+0  +0+0"
        for (const auto& word : juce::StringArray::fromTokens (line.fromLastOccurrenceOf (")", false, false), " ", ""))
            if (word.containsChar ('x') && word.containsChar ('+'))
            {
                const std::pair<int, int> size (word.upToFirstOccurrenceOf ("x", false, false).getIntValue(),
                                                word.fromFirstOccurrenceOf ("x", false, false).upToFirstOccurrenceOf ("+", false, false).getIntValue());
                if (! largest.has_value() || size.first > largest->first)
                    largest = size;
                break;
            }
    }
    return largest;
}

// Waits until the program's window has at least the least console's size (960 x 540), and
// gives the last size seen.
std::optional<std::pair<int, int>> waitForWindow (const juce::String& name, juce::ChildProcess& program, int ms = 60000)
{
    std::optional<std::pair<int, int>> seen;
    for (int waited = 0; waited < ms && program.isRunning(); waited += 200)
    {
        seen = windowSize (name);
        if (seen.has_value() && seen->first >= 960 && seen->second >= 540)
            break;
        juce::Thread::sleep (200);
    }
    return seen;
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

    const auto files = juce::StringArray::fromTokens (TONEWELL_AMP_PROGRAM_FILES, "|", "");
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
    // Ended by pid (ChildProcess::kill), then the output readers finish.
    for (auto& program : programs)
        program->kill();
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

    juce::String file;
    for (const auto& f : juce::StringArray::fromTokens (TONEWELL_AMP_PROGRAM_FILES, "|", ""))
        if (juce::File (f).getFileName() == "MossdenAmp")
            file = f;
    ASSERT_TRUE (file.isNotEmpty());
    juce::ChildProcess program;
    ASSERT_TRUE (program.start (juce::StringArray { file }, juce::ChildProcess::wantStdErr));
    ProgramOutput output (program);
    const auto done = folder.getChildFile ("done.txt");
    // Five poses 2.5 s apart and three WebP sets each at the export's own effort: two to six
    // minutes on a busy two-core machine, so the wait for done.txt gives it fourteen.
    for (int waited = 0; waited < 840000 && ! done.exists() && program.isRunning(); waited += 250)
        juce::Thread::sleep (250);
    const bool ran = program.isRunning();
    program.kill();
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
