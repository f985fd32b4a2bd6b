#pragma once
// What a started program writes, read as it comes on a thread of the test, so a test can
// wait (bounded) for a line instead of guessing how long the program takes to print it.
#include <juce_core/juce_core.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace tonewell::test
{
class ProgramOutput
{
public:
    // Reads `program` (started with its output piped) until it ends; the program is killed
    // when this goes, if it still runs.
    explicit ProgramOutput (juce::ChildProcess& p)
        : program (p), reader ([this] {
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
        if (program.isRunning())
            program.kill();
        reader.join();
    }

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
    mutable std::mutex lock;
    juce::String text;
    std::thread reader;
};
} // namespace tonewell::test
