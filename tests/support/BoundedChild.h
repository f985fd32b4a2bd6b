#pragma once

// Runs a piece of a test in a forked child with a ceiling on its memory and its time, so a
// reproducer of a runaway reader fails the test instead of taking the machine with it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <functional>

namespace tonewell::test
{
// True when `body` returned true in a child that could grow its address space by at most
// `extraBytes` beyond the parent's and ran for at most `seconds`. Under the sanitizers
// (which reserve terabytes of address space) the body runs in a child without the memory
// ceiling; the time limit still holds.
inline bool runsWithin (std::size_t extraBytes, unsigned seconds, const std::function<bool()>& body)
{
    std::size_t pages = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%zu", &pages) != 1)
            pages = 0;
        std::fclose (statm);
    }
    const auto used = pages * static_cast<std::size_t> (sysconf (_SC_PAGESIZE));

    std::fflush (nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
        rlimit limit {};
        limit.rlim_cur = limit.rlim_max = used + extraBytes;
        setrlimit (RLIMIT_AS, &limit);
#else
        (void) used;
        (void) extraBytes;
#endif
        alarm (seconds);
        bool ok = false;
        try
        {
            ok = body();
        }
        catch (...)
        {
            ok = false;
        }
        std::fflush (nullptr);
        _exit (ok ? 0 : 1);
    }
    int status = 0;
    if (waitpid (child, &status, 0) != child)
        return false;
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace tonewell::test
