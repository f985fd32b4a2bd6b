#pragma once
// Audio played as a host plays it, and set-ups compared round by round.
//
// A host calls a plug-in once a block, at the block's real time, from an audio thread that
// sleeps in between (JACK, Ardour); its own message loop sleeps until an event arrives. Played
// that way, a block finds its code and data gone cold from the caches, and the plug-in's own
// threads and timers run beside it: measurePaced plays blocks so, counts the CPU time of the
// audio thread and of every other thread of the process over the same wall time, then plays
// the same blocks flat out, back to back, as a flat-out benchmark would.
//
// runRounds runs each set-up in a child process of its own (so one set-up's threads never
// count towards another's), round after round with the set-ups interleaved, so that the load
// of the machine, which moves, falls on every set-up alike; it prints the medians and each
// own set-up's ratio to each peer of the same round.
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace juce
{
// The Linux message loop's own step (juce_events): dispatches one event or message, asleep
// in poll until one arrives.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tonewell::bench
{
inline double clockSeconds (clockid_t clock)
{
    timespec now {};
    clock_gettime (clock, &now);
    return static_cast<double> (now.tv_sec) + 1e-9 * static_cast<double> (now.tv_nsec);
}

inline double wallSeconds() { return clockSeconds (CLOCK_MONOTONIC); }
inline double threadCpuSeconds() { return clockSeconds (CLOCK_THREAD_CPUTIME_ID); }
inline double processCpuSeconds() { return clockSeconds (CLOCK_PROCESS_CPUTIME_ID); }

inline std::string readLine (const std::string& path)
{
    std::ifstream in (path);
    std::string line;
    std::getline (in, line);
    return line;
}

// Every live thread of this process by id: its name and the CPU seconds it has run (the
// first field of its schedstat, in nanoseconds).
struct ThreadTime
{
    std::string name;
    double seconds = 0.0;
};

inline std::map<long, ThreadTime> threadTimes()
{
    std::map<long, ThreadTime> threads;
    if (DIR* tasks = opendir ("/proc/self/task"))
    {
        while (const dirent* entry = readdir (tasks))
        {
            const long tid = std::atol (entry->d_name);
            if (tid <= 0)
                continue;
            const std::string folder = std::string ("/proc/self/task/") + entry->d_name;
            ThreadTime t;
            t.name = readLine (folder + "/comm");
            t.seconds = 1e-9 * std::atof (readLine (folder + "/schedstat").c_str());
            threads[tid] = t;
        }
        closedir (tasks);
    }
    return threads;
}

inline std::string loadAverage()
{
    std::istringstream fields (readLine ("/proc/loadavg"));
    std::string one, five, fifteen;
    fields >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Turns the message loop for `seconds` as a host's own loop does: asleep until an event or
// message arrives. A timer wakes it at the end (and again, should it fire a little early).
inline void turnMessageLoop (double seconds)
{
    struct Waker : juce::Timer
    {
        explicit Waker (double endToUse) : end (endToUse) {}
        void timerCallback() override
        {
            const double left = end - wallSeconds();
            if (left <= 0.0)
                stopTimer();
            else
                startTimer (juce::jmax (1, static_cast<int> (std::ceil (left * 1000.0))));
        }
        const double end;
    };
    const double end = wallSeconds() + seconds;
    Waker waker (end);
    waker.startTimer (juce::jmax (1, static_cast<int> (std::ceil (seconds * 1000.0))));
    while (wallSeconds() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// A thread that runs `work` once a block at the block's real time, as JACK or Ardour call a
// plug-in: it sleeps until the block's absolute deadline (a late block does not push the
// ones after it) and then runs the work. A block that starts after the next one was due
// counts as late.
class PacedAudio
{
public:
    PacedAudio (double rate, int block, std::function<void()> workToRun)
        : period (static_cast<long long> (1e9 * block / rate)), work (std::move (workToRun)), thread ([this] { run(); })
    {
        while (! started.load())
            std::this_thread::yield();
    }

    ~PacedAudio() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    // The audio thread's CPU seconds so far. Any thread.
    double cpuSeconds() const
    {
        if (! thread.joinable())
            return finalCpu.load();
        clockid_t clock {};
        if (pthread_getcpuclockid (const_cast<std::thread&> (thread).native_handle(), &clock) != 0)
            return finalCpu.load();
        return clockSeconds (clock);
    }

    long blocks() const { return played.load(); }
    long lateBlocks() const { return late.load(); }
    long threadId() const { return tid.load(); }

private:
    void run()
    {
        tid = static_cast<long> (gettid());
        timespec due {};
        clock_gettime (CLOCK_MONOTONIC, &due);
        started = true;
        while (running.load())
        {
            due.tv_nsec += period;
            while (due.tv_nsec >= 1000000000L)
            {
                due.tv_nsec -= 1000000000L;
                ++due.tv_sec;
            }
            while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {}
            work();
            ++played;
            timespec now {};
            clock_gettime (CLOCK_MONOTONIC, &now);
            const long long behind = (now.tv_sec - due.tv_sec) * 1000000000LL + (now.tv_nsec - due.tv_nsec);
            if (behind > period)
                ++late;
        }
        finalCpu = threadCpuSeconds();
    }

    const long long period;
    std::function<void()> work;
    std::atomic<bool> running { true }, started { false };
    std::atomic<long> played { 0 }, late { 0 }, tid { 0 };
    std::atomic<double> finalCpu { 0.0 };
    std::thread thread;
};

// What one set-up cost in one round. Shares are percent of one core.
struct Figures
{
    double audio = 0.0; // the audio thread, paced, over the wall time
    double rest = 0.0;  // every other thread of the process over the same wall time
    double flat = 0.0;  // the audio work per second of audio, blocks back to back
    double late = 0.0;  // blocks that started after the next was due, a second
    std::map<std::string, double> extra;               // the set-up's own figures
    std::vector<std::pair<std::string, double>> threads; // other threads at 0.2 % or more
    std::string error;

    static Figures failed (std::string why)
    {
        Figures f;
        f.error = std::move (why);
        return f;
    }
};

struct Timing
{
    double rate = 48000.0;
    int block = 64;
    double warmSeconds = 2.0;
    double seconds = 4.0;
    int flatSeconds = 3;
};

inline Timing& timing()
{
    static Timing t;
    return t;
}

// Plays `playBlock` paced for the warm-up and then the measured seconds, the message loop
// turning on this thread all the while (the plug-ins' loads and timers land then); then
// plays it flat out on this thread, a second at a time with the loop turned briefly
// between (the flat figure is the median second).
inline Figures measurePaced (const std::function<void()>& playBlock)
{
    const auto& t = timing();
    Figures f;
    {
        PacedAudio audio (t.rate, t.block, playBlock);
        turnMessageLoop (t.warmSeconds);
        const double wall0 = wallSeconds(), process0 = processCpuSeconds(), audio0 = audio.cpuSeconds();
        const long late0 = audio.lateBlocks();
        const auto threads0 = threadTimes();
        turnMessageLoop (t.seconds);
        const double wall = wallSeconds() - wall0;
        const double audioCpu = audio.cpuSeconds() - audio0;
        const double processCpu = processCpuSeconds() - process0;
        const auto threads1 = threadTimes();
        f.audio = 100.0 * audioCpu / wall;
        f.rest = 100.0 * (processCpu - audioCpu) / wall;
        f.late = static_cast<double> (audio.lateBlocks() - late0) / wall;
        for (const auto& [tid, now] : threads1)
        {
            if (tid == audio.threadId())
                continue;
            const auto before = threads0.find (tid);
            const double share = 100.0 * (now.seconds - (before != threads0.end() ? before->second.seconds : 0.0)) / wall;
            if (share >= 0.2)
                f.threads.emplace_back (now.name + " (" + std::to_string (tid) + ")", share);
        }
        std::sort (f.threads.begin(), f.threads.end(), [] (const auto& a, const auto& b) { return a.second > b.second; });
    }
    const int blocksPerSecond = static_cast<int> (t.rate) / t.block;
    std::vector<double> seconds;
    for (int s = 0; s < t.flatSeconds; ++s)
    {
        const double start = threadCpuSeconds();
        for (int b = 0; b < blocksPerSecond; ++b)
            playBlock();
        seconds.push_back (threadCpuSeconds() - start);
        turnMessageLoop (0.05);
    }
    std::sort (seconds.begin(), seconds.end());
    f.flat = 100.0 * seconds[seconds.size() / 2] * t.rate / (blocksPerSecond * t.block);
    return f;
}

// One thing measured: a product as a host loads it, or a peer.
struct Setup
{
    std::string name;
    bool peer = false;
    std::function<Figures()> run; // in the child process
    // Run whatever the filter says: the floor every other row stands on.
    bool always = false;
};

namespace detail
{
inline double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

inline void writeFigures (const std::string& path, const Figures& f)
{
    std::ofstream out (path);
    if (! f.error.empty())
    {
        out << "error " << f.error << "\n";
        return;
    }
    out << "audio " << f.audio << "\nrest " << f.rest << "\nflat " << f.flat << "\nlate " << f.late << "\n";
    for (const auto& [key, value] : f.extra)
        out << "extra " << value << " " << key << "\n";
    for (const auto& [name, share] : f.threads)
        out << "thread " << share << " " << name << "\n";
}

inline Figures readFigures (const std::string& path)
{
    Figures f;
    std::ifstream in (path);
    std::string line;
    bool any = false;
    while (std::getline (in, line))
    {
        std::istringstream fields (line);
        std::string key;
        fields >> key;
        any = true;
        if (key == "error")
        {
            std::getline (fields >> std::ws, f.error);
            continue;
        }
        double value = 0.0;
        fields >> value;
        std::string name;
        std::getline (fields >> std::ws, name);
        if (key == "audio") f.audio = value;
        else if (key == "rest") f.rest = value;
        else if (key == "flat") f.flat = value;
        else if (key == "late") f.late = value;
        else if (key == "extra") f.extra[name] = value;
        else if (key == "thread") f.threads.emplace_back (name, value);
    }
    if (! any)
        f.error = "the run ended without figures";
    return f;
}

inline std::string argument (int argc, char** argv, const std::string& name)
{
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp (argv[i], prefix.c_str(), prefix.size()) == 0)
            return argv[i] + prefix.size();
    return {};
}

inline bool flag (int argc, char** argv, const std::string& name)
{
    const std::string full = "--" + name;
    for (int i = 1; i < argc; ++i)
        if (full == argv[i])
            return true;
    return false;
}

// Runs set-up `index` in a child process of this program and returns what it measured.
inline Figures runChild (size_t index, const std::string& resultFile, bool verbose)
{
    std::remove (resultFile.c_str());
    char self[4096] = {};
    const auto length = readlink ("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return Figures::failed ("this program's path is unknown");
    const auto& t = timing();
    std::vector<std::string> words { self, "--child=" + std::to_string (index), "--out=" + resultFile,
                                     "--seconds=" + std::to_string (t.seconds), "--warm=" + std::to_string (t.warmSeconds) };
    std::vector<char*> args;
    for (auto& w : words)
        args.push_back (w.data());
    args.push_back (nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    if (! verbose)
    {
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn (&pid, self, &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    if (spawned != 0)
        return Figures::failed (std::string ("could not start: ") + std::strerror (spawned));
    int status = 0;
    waitpid (pid, &status, 0);
    auto f = readFigures (resultFile);
    if (f.error.empty() && (! WIFEXITED (status) || WEXITSTATUS (status) != 0))
        f.error = "the run ended with status " + std::to_string (status);
    return f;
}

inline std::string fixed (double value, int decimals)
{
    char text[32];
    std::snprintf (text, sizeof text, "%.*f", decimals, value);
    return text;
}

inline std::string padded (const std::string& text, size_t width, bool left = false)
{
    if (text.size() >= width)
        return text;
    return left ? text + std::string (width - text.size(), ' ') : std::string (width - text.size(), ' ') + text;
}
} // namespace detail

// The benchmark program's main: with --child=N it runs set-up N once and writes its figures
// to --out; otherwise it runs every set-up (or those --filter's regular expression finds) in
// --rounds rounds (default 3) of --seconds measured seconds each (default 4, after --warm
// seconds, default 2), and prints the table. --verbose keeps the children's output.
inline int runRounds (int argc, char** argv, const std::vector<Setup>& setups, const std::string& title)
{
    using namespace detail;
    auto& t = timing();
    if (const auto s = argument (argc, argv, "seconds"); ! s.empty())
        t.seconds = std::max (0.5, std::atof (s.c_str()));
    if (const auto s = argument (argc, argv, "warm"); ! s.empty())
        t.warmSeconds = std::max (0.0, std::atof (s.c_str()));

    if (const auto child = argument (argc, argv, "child"); ! child.empty())
    {
        const auto index = static_cast<size_t> (std::atol (child.c_str()));
        Figures f;
        if (index < setups.size())
            f = setups[index].run();
        else
            f.error = "no such set-up";
        writeFigures (argument (argc, argv, "out"), f);
        return 0;
    }

    const int rounds = std::max (1, std::atoi (argument (argc, argv, "rounds").empty() ? "3" : argument (argc, argv, "rounds").c_str()));
    const auto filter = argument (argc, argv, "filter");
    const bool verbose = flag (argc, argv, "verbose");
    std::vector<size_t> chosen;
    for (size_t i = 0; i < setups.size(); ++i)
        if (filter.empty() || std::regex_search (setups[i].name, std::regex (filter)) || setups[i].peer || setups[i].always)
            chosen.push_back (i);
    if (flag (argc, argv, "list"))
    {
        for (auto i : chosen)
            std::cout << setups[i].name << (setups[i].peer ? " (peer)" : "") << "\n";
        return 0;
    }

    char folder[] = "/tmp/paced-rounds-XXXXXX";
    if (mkdtemp (folder) == nullptr)
    {
        std::cerr << "cannot make a temporary folder\n";
        return 1;
    }
    const std::string resultFile = std::string (folder) + "/figures";
    const std::string loadBefore = loadAverage();
    std::vector<std::vector<Figures>> results (setups.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < chosen.size(); ++k)
        {
            // Each round starts one set-up further on, so that none always comes first.
            const size_t i = chosen[(k + static_cast<size_t> (r)) % chosen.size()];
            std::cerr << "round " << r + 1 << "/" << rounds << ": " << setups[i].name << std::endl;
            auto f = runChild (i, resultFile, verbose);
            if (! f.error.empty())
                std::cerr << "  " << f.error << std::endl;
            results[i].push_back (std::move (f));
        }
    std::remove (resultFile.c_str());
    rmdir (folder);

    std::vector<size_t> peers, own;
    for (auto i : chosen)
        (setups[i].peer ? peers : own).push_back (i);
    const auto ok = [&] (size_t i, int r) { return results[i].size() > (size_t) r && results[i][(size_t) r].error.empty(); };
    const auto medianOf = [&] (size_t i, double Figures::*field) {
        std::vector<double> v;
        for (int r = 0; r < rounds; ++r)
            if (ok (i, r))
                v.push_back (results[i][(size_t) r].*field);
        return median (v);
    };

    std::cout << title << "\n"
              << rounds << " rounds interleaved, " << fixed (t.seconds, 1) << " s measured each after " << fixed (t.warmSeconds, 1)
              << " s; blocks of " << t.block << " at " << fixed (t.rate, 0) << " Hz\n"
              << "load average (1, 5, 15 min): " << loadBefore << " before, " << loadAverage() << " after\n\n"
              << "audio: the audio thread's share of a core, paced; flat: the same blocks back to back;\n"
              << "other: every other thread of the process, paced (the host's loop included); x peer: audio\n"
              << "over the peer's audio in the same round; other-peers: other minus the peers' median;\n"
              << "the host-alone row is the floor under every row: the paced thread's wake-ups and the loop\n"
              << "(all medians over the rounds, shares in percent of one core)\n\n";
    std::string header = padded ("set-up", 40, true) + padded ("audio", 8) + padded ("flat", 8) + padded ("pace/flat", 10)
                         + padded ("other", 8) + padded ("late/s", 8);
    for (auto p : peers)
        header += padded ("x " + setups[p].name.substr (0, 14), 17);
    header += padded ("other-peers", 13);
    std::cout << header << "\n";
    for (auto i : chosen)
    {
        std::string row = padded (setups[i].name, 40, true);
        bool anyGood = false;
        for (int r = 0; r < rounds; ++r)
            anyGood = anyGood || ok (i, r);
        if (! anyGood)
        {
            std::cout << row << (results[i].empty() ? "not run" : results[i].front().error) << "\n";
            continue;
        }
        const double audio = medianOf (i, &Figures::audio), flat = medianOf (i, &Figures::flat);
        row += padded (fixed (audio, 2), 8) + padded (fixed (flat, 2), 8) + padded (fixed (flat > 0 ? audio / flat : 0, 2), 10)
               + padded (fixed (medianOf (i, &Figures::rest), 2), 8) + padded (fixed (medianOf (i, &Figures::late), 1), 8);
        std::vector<double> overPeers;
        for (auto p : peers)
        {
            std::vector<double> ratios;
            for (int r = 0; r < rounds; ++r)
                if (ok (i, r) && ok (p, r) && results[p][(size_t) r].audio > 0.0)
                    ratios.push_back (results[i][(size_t) r].audio / results[p][(size_t) r].audio);
            row += padded (ratios.empty() ? "-" : fixed (median (ratios), 2), 17);
        }
        for (int r = 0; r < rounds; ++r)
        {
            std::vector<double> peerRest;
            for (auto p : peers)
                if (ok (p, r))
                    peerRest.push_back (results[p][(size_t) r].rest);
            if (ok (i, r) && ! peerRest.empty())
                overPeers.push_back (results[i][(size_t) r].rest - median (peerRest));
        }
        row += padded (overPeers.empty() ? "-" : fixed (median (overPeers), 2), 13);
        std::cout << row << "\n";
    }

    // The set-ups' own figures and their busiest other threads, from the last good round.
    std::cout << "\n";
    for (auto i : chosen)
    {
        const Figures* last = nullptr;
        for (const auto& f : results[i])
            if (f.error.empty())
                last = &f;
        if (last == nullptr)
            continue;
        std::string line = setups[i].name + ":";
        for (const auto& [key, value] : last->extra)
            line += " " + key + "=" + fixed (value, 4);
        if (! last->threads.empty())
            line += "; other threads:";
        for (const auto& [name, share] : last->threads)
            line += " " + name + " " + fixed (share, 2) + "%";
        std::cout << line << "\n";
    }
    return 0;
}
} // namespace tonewell::bench
