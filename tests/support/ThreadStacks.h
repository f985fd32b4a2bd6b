#pragma once
// Where a hung program's threads stand, for a test's failure message.
#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace tonewell::test
{
// The stacks of every thread of process `pid`, as gdb prints them (or what says gdb is
// missing or could not attach). The process goes on once gdb has let it go.
inline juce::String threadStacks (pid_t pid)
{
    juce::ChildProcess gdb;
    if (pid <= 0
        || ! gdb.start (juce::StringArray { "timeout", "60", "gdb", "-p", juce::String (pid), "-batch", "-ex", "thread apply all bt" }))
        return {};
    return gdb.readAllProcessOutput();
}
} // namespace tonewell::test
