#pragma once
// What a started program writes, read as it comes on a thread of the test, so a test can
// wait (bounded) for a line instead of guessing how long the program takes to print it.
// It also ends the program as a user's system would, with SIGTERM, and kills it only if it
// does not quit: a program killed outright leaves its window's shared-memory images behind
// in the machine (JUCE frees them as it quits) and its JACK server writing to a dead socket.
#include <juce_core/juce_core.h>

#include <chrono>
#include <csignal>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace tonewell::test
{
// The child of this process started last: a program just started (JUCE keeps its pid to
// itself). Read from /proc: the parent is the fourth field of `stat` and the start time the
// twenty-second, both after the name in parentheses.
inline pid_t newestChildProcess()
{
    pid_t newest = -1;
    unsigned long long newestStart = 0;
    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        const auto stat = entry.getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        if (fields.size() < 20 || fields[1].getIntValue() != getpid())
            continue;
        const auto start = static_cast<unsigned long long> (fields[19].getLargeIntValue());
        const pid_t child = entry.getFileName().getIntValue();
        if (newest < 0 || start > newestStart || (start == newestStart && child > newest))
        {
            newest = child;
            newestStart = start;
        }
    }
    return newest;
}

// Asks a started program (`pid` its process) to quit with SIGTERM, without waiting.
inline void askToQuit (const juce::ChildProcess& program, pid_t pid)
{
    if (pid > 0 && program.isRunning())
        kill (pid, SIGTERM);
}

// Asks it to quit and waits for it, for at most `ms`; then kills it.
inline void endProgram (juce::ChildProcess& program, pid_t pid, int ms = 20000)
{
    askToQuit (program, pid);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
    while (program.isRunning() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    if (program.isRunning())
        program.kill();
}

class ProgramOutput
{
public:
    // Reads `program` (started with its output piped, just before this is made) until it
    // ends; the program is ended when this goes, if it still runs.
    explicit ProgramOutput (juce::ChildProcess& p)
        : program (p), pid (newestChildProcess()), reader ([this] {
              char c = 0;
              while (program.readProcessOutput (&c, 1) == 1)
              {
                  const std::lock_guard<std::mutex> hold (lock);
                  text += juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (c)));
              }
          })
    {
    }

    ~ProgramOutput()
    {
        end();
        reader.join();
    }

    pid_t processId() const { return pid; }

    // Asks the program to quit, without waiting.
    void requestEnd() const { askToQuit (program, pid); }

    // Asks the program to quit and waits for it, for at most `ms`; then kills it.
    void end (int ms = 20000) const { endProgram (program, pid, ms); }

    juce::String soFar() const
    {
        const std::lock_guard<std::mutex> hold (lock);
        return text;
    }

    // Waits until `line` shows, for at most `ms`; a program starting on a busy machine may
    // take many seconds.
    bool waitFor (const juce::String& line, int ms = 30000) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
        while (! soFar().contains (line))
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
        return true;
    }

private:
    juce::ChildProcess& program;
    pid_t pid = -1;
    mutable std::mutex lock;
    juce::String text;
    std::thread reader;
};
} // namespace tonewell::test
