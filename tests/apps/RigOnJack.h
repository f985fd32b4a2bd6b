#pragma once
// The rig program started on a test's JACK server, and started once more should libjack
// hold its first start. libjack 1.9.21 can deadlock as the program first starts, while JUCE
// opens and closes JACK clients to read the device's rates: the main thread then waits in
// jack_client_close for good, and no code of ours is on its stack (seen on a loaded machine,
// about one start in ten rounds of the suite). A start seen held there at two looks in a row
// is ended and made again, once; any other start that does not come up fails as it would.
#include "ProgramOutput.h"
#include "ThreadStacks.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace tonewell::test
{
class RigOnJack
{
public:
    // Starts `command` and calls `cameUp` (a bounded wait of its own, of some seconds) until it
    // is true or `ms` have gone by. False when the program did not come up.
    bool start (const juce::StringArray& command, const std::function<bool (const ProgramOutput&)>& cameUp, int ms = 90000)
    {
        for (int attempt = 1; attempt <= 2; ++attempt)
        {
            if (! launch (command))
                return false;
            bool heldBefore = false, restart = false;
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
            while (! restart && std::chrono::steady_clock::now() < end)
            {
                if (cameUp (*output))
                    return true;
                const bool held = heldClosingAJackClient (output->processId());
                restart = held && heldBefore && attempt == 1;
                heldBefore = held;
            }
            if (! restart)
                return false;
            std::printf ("[ jack     ] libjack held the program's start in jack_client_close; started again. It said:\n%s\n",
                         output->soFar().toRawUTF8());
            output->end (5000);
        }
        return false;
    }

    // After a start that came up.
    juce::ChildProcess& process() { return *program; }
    ProgramOutput& said() { return *output; }

    juce::String soFar() const { return output != nullptr ? output->soFar() : juce::String ("(it did not start)"); }

private:
    bool launch (const juce::StringArray& command)
    {
        output.reset();
        program = std::make_unique<juce::ChildProcess>();
        if (! program->start (command, juce::ChildProcess::wantStdErr))
            return false;
        output = std::make_unique<ProgramOutput> (*program);
        return true;
    }

    // True when the main thread of process `pid` (its thread whose id is the pid) is in
    // jack_client_close.
    static bool heldClosingAJackClient (pid_t pid)
    {
        const auto stacks = threadStacks (pid);
        const auto mainThread = stacks.fromFirstOccurrenceOf ("(LWP " + juce::String (pid) + ")", false, false)
                                    .upToFirstOccurrenceOf ("\nThread ", false, false);
        return mainThread.contains ("jack_client_close");
    }

    std::unique_ptr<juce::ChildProcess> program;
    std::unique_ptr<ProgramOutput> output;
};
} // namespace tonewell::test
