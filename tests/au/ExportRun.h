#pragma once

// One run of an Ardour program (ardour-export, or ardour-lua with a script), its output
// read as it comes.
//
// Ardour 7.3's export can deadlock as it starts: Session::start_audio_export holds the
// engine's process lock while it waits for the butler to pause, and the butler's first
// capture-buffer adjustment (queued when the session starts, done after the first cycle)
// waits for that lock. The run then stays after "* Writing", the file holding its header
// only, and never prints "* Exporting" (1 export in 80 beside a loaded machine's work). No
// plug-in code runs between those two lines: Ardour takes about 50 ms for them. A run seen
// there longer than a limit is that deadlock, and is stopped instead of waited out.
//
// Threads: one (the test's).
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace hosted
{
class ExportRun
{
public:
    using Clock = std::chrono::steady_clock;

    // `command` is a whole command line, run without a shell; its standard output and error
    // come here. Callers bound it with `timeout` so that a run left behind ends too.
    explicit ExportRun (const std::vector<std::string>& command)
    {
        int fds[2];
        if (pipe (fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose (&actions, fds[0]);
        posix_spawn_file_actions_addclose (&actions, fds[1]);
        std::vector<char*> argv;
        for (const auto& word : command)
            argv.push_back (const_cast<char*> (word.c_str()));
        argv.push_back (nullptr);
        if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
        close (fds[1]);
        if (pid > 0)
            fd = fds[0];
        else
            close (fds[0]);
    }

    ~ExportRun()
    {
        if (pid > 0 && ! status.has_value())
        {
            kill (pid, SIGTERM);
            finish();
        }
        if (fd >= 0)
            close (fd);
    }

    ExportRun (const ExportRun&) = delete;
    ExportRun& operator= (const ExportRun&) = delete;

    bool started() const { return fd >= 0; }

    // Reads what the run printed, waiting at most `waitMs` for it. False once all of it is
    // read (the run has ended).
    bool pump (int waitMs)
    {
        if (fd < 0)
            return false;
        pollfd p { fd, POLLIN, 0 };
        const int ready = poll (&p, 1, waitMs);
        if (ready < 0)
            return errno == EINTR;
        if (ready == 0)
            return true;
        char buffer[4096];
        const auto n = read (fd, buffer, sizeof buffer);
        if (n < 0)
            return errno == EINTR || errno == EAGAIN;
        if (n == 0)
        {
            close (fd);
            fd = -1;
            return false;
        }
        text.append (buffer, (size_t) n);
        lastHeard = Clock::now();
        if (! writingSince.has_value() && text.find ("* Writing") != std::string::npos)
            writingSince = Clock::now();
        return true;
    }

    // True when the run began writing more than `limit` ago and has not begun exporting.
    bool stuckStarting (Clock::duration limit) const
    {
        return writingSince.has_value() && text.find ("* Exporting") == std::string::npos && Clock::now() - *writingSince > limit;
    }

    // How long the run has printed nothing: since its last output, or its start.
    Clock::duration quietFor() const { return Clock::now() - lastHeard; }

    // The process started: `timeout`, whose one child is the Ardour program.
    pid_t processId() const { return pid; }

    // Asks the run to end (`timeout` passes the signal on, and kills what outlives it).
    void stop() const
    {
        if (pid > 0 && ! status.has_value())
            kill (pid, SIGTERM);
    }

    // Waits for the run's end: its exit code, or 128 and the signal that ended it.
    int finish()
    {
        if (pid <= 0)
            return -1;
        while (! status.has_value())
        {
            int raw = 0;
            if (waitpid (pid, &raw, 0) == pid)
                status = WIFEXITED (raw) ? WEXITSTATUS (raw) : 128 + WTERMSIG (raw);
            else if (errno != EINTR)
                status = -1;
        }
        return *status;
    }

    const std::string& output() const { return text; }

private:
    pid_t pid = -1;
    int fd = -1;
    std::string text;
    Clock::time_point lastHeard = Clock::now();
    std::optional<Clock::time_point> writingSince;
    std::optional<int> status;
};
} // namespace hosted
