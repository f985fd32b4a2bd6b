#pragma once
// What the program tests need around a program on JACK: a private dummy server, a
// temporary home for the settings, a guitar-like phrase and a client of the test that
// plays the phrase into a program and records what comes back.
#include <jack/jack.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include "TempNames.h"

namespace tonewell::test
{
inline bool hasDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

// Whether any JACK server process runs on this machine.
inline bool aJackServerRuns()
{
    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        const auto comm = entry.getChildFile ("comm").loadFileAsString().trim();
        if (comm == "jackd" || comm == "jackdbus")
            return true;
    }
    return false;
}

// Held while a test looks for servers, clears what JACK left and starts its own: test
// processes of two suites on one machine may start servers at the same moment, and a
// clearing that found none running must not remove the files of one that starts meanwhile.
// A lock of the machine's (flock on a file in /tmp), given back when this goes.
class JackStartLock
{
public:
    JackStartLock() : fd (::open ("/tmp/tonewell-jack-start.lock", O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644))
    {
        if (fd >= 0)
            while (flock (fd, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~JackStartLock()
    {
        if (fd >= 0)
            ::close (fd);
    }
    JackStartLock (const JackStartLock&) = delete;
    JackStartLock& operator= (const JackStartLock&) = delete;

private:
    int fd;
};

// JACK keeps every server in a registry of eight places in shared memory, and reclaims a
// dead server's place only for a new server of the same name. Servers killed by earlier
// runs therefore fill it ("Too many servers already active") since every test server has a
// name of its own. With no server running, everything JACK left in /dev/shm is stale.
// Called under a JackStartLock.
inline void removeStaleJackMemory()
{
    if (aJackServerRuns())
        return;
    for (const auto& left : juce::File ("/dev/shm").findChildFiles (juce::File::findFiles, false, "jack*"))
        left.deleteFile();
}

// A private JACK server with a dummy (real-time paced) driver, stopped with the test.
// Its name is unique to this test process, so a server left over by an earlier run (or
// one still shutting down) can never be mistaken for it; it is stopped with SIGTERM so it
// cleans up its shared memory, and its output is kept for the failure message.
struct DummyJack
{
    explicit DummyJack (const juce::String& baseName, int captureChannels = 2, int playbackChannels = 2)
        : name (baseName + "-" + juce::String (static_cast<int> (getpid()))), captures (captureChannels), playbacks (playbackChannels)
    {
        setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        setenv ("JACK_NO_START_SERVER", "1", 1);
        const JackStartLock starting;
        removeStaleJackMemory();
        for (int attempt = 0; attempt < 4 && ! cameUp; ++attempt)
        {
            if (attempt > 0)
                juce::Thread::sleep (300);
            start();
        }
    }

    ~DummyJack()
    {
        stop();
        log.deleteFile();
        // Clients killed with the test leave their semaphores behind.
        for (const auto& left : juce::File ("/dev/shm").findChildFiles (juce::File::findFiles, false, "jack_sem.*_" + name + "_*"))
            left.deleteFile();
        unsetenv ("JACK_DEFAULT_SERVER");
    }

    // Whether the server came up (listed its own ports once) and has not ended since. Not a
    // fresh look at the port list: on a very busy machine one listing client may give up
    // before the server answers it, and a test would then take a running server for none.
    bool running()
    {
        if (pid > 0 && waitpid (pid, nullptr, WNOHANG) == pid)
            pid = -1;
        return cameUp && pid > 0;
    }

    bool listsItsPorts() const { return ports().contains ("system:playback_1"); }

    juce::String ports (bool withConnections = false) const
    {
        juce::ChildProcess lsp;
        juce::StringArray args { "jack_lsp" };
        if (withConnections)
            args.add ("-c");
        if (! lsp.start (args))
            return {};
        return lsp.readAllProcessOutput();
    }

    // Waits until `text` shows in the port list (with the connections when asked). A
    // program starting on a busy machine (the whole suite at once) may take many seconds.
    // The bound is of time, however long each look at the port list takes.
    bool waitFor (const juce::String& text, bool withConnections = false, int ms = 90000) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
        while (! ports (withConnections).contains (text))
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            juce::Thread::sleep (100);
        }
        return true;
    }

    juce::String output() const { return log.loadFileAsString() + exits; }

    juce::String name;
    int captures = 2, playbacks = 2;
    juce::File log { tonewell::test::uniqueTempFile ("tonewell-jackd", ".log") };
    pid_t pid = -1;
    bool cameUp = false;
    juce::String exits;

private:
    void start()
    {
        stop();
        const std::string logPath = log.getFullPathName().toStdString();
        const std::string serverName = name.toStdString();
        const std::string captureCount = std::to_string (captures), playbackCount = std::to_string (playbacks);
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0)
        {
            // A test killed by its time limit takes its server with it: a server left
            // running would hold one of JACK's eight places (the thread that forks is the
            // test's main thread, which lives as long as the test).
            if (prctl (PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
                _exit (126);
            const int fd = open (logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (fd < 0 || dup2 (fd, STDOUT_FILENO) < 0 || dup2 (fd, STDERR_FILENO) < 0)
                _exit (127);
            execlp ("jackd", "jackd", "-n", serverName.c_str(), "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256",
                    "-C", captureCount.c_str(), "-P", playbackCount.c_str(), static_cast<char*> (nullptr));
            _exit (127);
        }
        for (int waited = 0; waited < 10000 && pid > 0 && ! (cameUp = listsItsPorts()); waited += 100)
        {
            int status = 0;
            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                // It gave up: note how, and let the caller try again.
                exits << (WIFSIGNALED (status) ? "jackd ended by signal " + juce::String (WTERMSIG (status))
                                               : "jackd exited with " + juce::String (WEXITSTATUS (status)))
                      << "\n";
                pid = -1;
            }
            else
                juce::Thread::sleep (100);
        }
    }

    // A client killed just before the server stops (a program ended by SIGKILL, a test's
    // time limit) leaves the server writing to a closed socket on its way down: it then dies
    // of SIGPIPE or hangs, and its place in JACK's registry is never given back. So it is
    // stopped once it has seen every other client go, or after a bounded wait.
    bool onlyItsOwnPorts() const
    {
        // A port is "client:port" without spaces; what jack_lsp says when it cannot reach
        // the server has spaces and is no port.
        for (const auto& line : juce::StringArray::fromLines (ports()))
            if (line.contains (":") && ! line.containsChar (' ') && ! line.startsWith ("system:"))
                return false;
        return true;
    }

    void stop()
    {
        cameUp = false;
        if (pid <= 0)
            return;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (! onlyItsOwnPorts() && std::chrono::steady_clock::now() < end)
            juce::Thread::sleep (100);
        kill (pid, SIGTERM);
        for (int waited = 0; waited < 5000; waited += 50)
        {
            if (waitpid (pid, nullptr, WNOHANG) == pid)
            {
                pid = -1;
                return;
            }
            juce::Thread::sleep (50);
        }
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        pid = -1;
    }
};

// The program as on a machine of its own: settings the standalone wrapper writes and the
// user data go to a temporary home, the factory folder does not exist (a test that wants
// one names its own), and the machine's own sound setup is left out: ALSA reads an empty
// configuration (not /etc/asound.conf or ~/.asoundrc), so it offers no device, and the
// program finds the test's JACK server or nothing, whatever sound cards this machine has.
// Everything is put back when the home goes.
struct TemporaryHome
{
    TemporaryHome()
    {
        dir.createDirectory();
        const auto alsa = dir.getChildFile ("alsa.conf");
        alsa.replaceWithText ("");
        point ("HOME", dir.getFullPathName());
        point ("ALSA_CONFIG_PATH", alsa.getFullPathName());
        point ("TONEWELL_FACTORY_DIR", dir.getChildFile ("no-factory").getFullPathName());
        for (const char* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "TONEWELL_APP_SUPPORT" })
            point (name, {});
    }
    ~TemporaryHome()
    {
        for (const auto& [name, value] : previous)
            if (value.has_value())
                setenv (name.c_str(), value->c_str(), 1);
            else
                unsetenv (name.c_str());
        dir.deleteRecursively();
    }

    // Sets (or with an empty value removes) a variable, remembering what it was.
    void point (const char* name, const juce::String& value)
    {
        const char* old = std::getenv (name);
        previous.emplace_back (name, old != nullptr ? std::optional<std::string> (old) : std::nullopt);
        if (value.isEmpty())
            unsetenv (name);
        else
            setenv (name, value.toRawUTF8(), 1);
    }

    juce::File dir { tonewell::test::uniqueTempFile ("tonewell-home") };
    std::vector<std::pair<std::string, std::optional<std::string>>> previous;
};

// A guitar-like phrase: a plucked note every half second, from the low E upwards, each a
// handful of harmonics that fade faster the higher they are.
inline float guitarPhrase (long t)
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    constexpr long noteLength = 24000;
    const double f = notes[(t / noteLength) % 6];
    const double u = static_cast<double> (t % noteLength) / 48000.0;
    double s = 0.0;
    for (int h = 1; h <= 6; ++h)
        s += std::sin (2.0 * pi * f * h * u) / h * std::exp (-u * (2.0 + h));
    return static_cast<float> (0.3 * s);
}

// A JACK client of the test that plays the phrase into a program's inputs and records
// what comes back from its first output, sample for sample beside what it played.
class JackProbe
{
public:
    JackProbe()
    {
        client = jack_client_open ("tonewell-probe", JackNoStartServer, nullptr);
        if (client == nullptr)
            return;
        out = jack_port_register (client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        in = jack_port_register (client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback (client, &JackProbe::process, this);
        if (out == nullptr || in == nullptr || jack_activate (client) != 0)
            close();
    }

    ~JackProbe() { close(); }

    bool isOpen() const { return client != nullptr; }

    // With `again`, a connection that is already there counts as made.
    bool connect (const char* from, const char* to, bool again = false)
    {
        if (again)
            if (auto* port = jack_port_by_name (client, from); port != nullptr && jack_port_connected_to (port, to))
                return true;
        const int result = jack_connect (client, from, to);
        return result == 0 || (again && result == EEXIST);
    }

    // Waits until `samples` more have been recorded, for at most `ms`: the server paces the
    // probe, and a loaded machine may run it late.
    // Undoes a connection between any two ports of the server (as a patchbay would).
    bool disconnect (const char* from, const char* to) { return client != nullptr && jack_disconnect (client, from, to) == 0; }

    bool waitForMore (long samples, int ms) const
    {
        const long target = written.load() + samples;
        for (int waited = 0; waited < ms && written.load() < target; waited += 20)
            juce::Thread::sleep (20);
        return written.load() >= target;
    }

    // The output level of the last second recorded against the input's, in dB.
    double lastSecondGainDb() const { return lastGainDb (second); }

    // The same over the last `length` samples (a whole phrase is six notes, three seconds).
    double lastGainDb (long length) const
    {
        const long end = written.load();
        if (end < length)
            return -300.0;
        double played = 0.0, heard = 0.0;
        for (long t = end - length; t < end; ++t)
        {
            const double x = guitarPhrase (t);
            played += x * x;
            heard += static_cast<double> (recorded[static_cast<size_t> (t)]) * recorded[static_cast<size_t> (t)];
        }
        return 10.0 * std::log10 ((heard + 1e-30) / played);
    }

private:
    static constexpr long second = 48000;
    static constexpr long capacity = 120 * second;

    static int process (jack_nframes_t frames, void* arg)
    {
        auto& self = *static_cast<JackProbe*> (arg);
        auto* o = static_cast<float*> (jack_port_get_buffer (self.out, frames));
        const auto* i = static_cast<const float*> (jack_port_get_buffer (self.in, frames));
        long t = self.written.load();
        for (jack_nframes_t k = 0; k < frames; ++k, ++t)
        {
            o[k] = guitarPhrase (t);
            if (t < capacity)
                self.recorded[static_cast<size_t> (t)] = i[k];
        }
        if (t <= capacity)
            self.written.store (t);
        return 0;
    }

    void close()
    {
        if (client != nullptr)
            jack_client_close (client);
        client = nullptr;
    }

    jack_client_t* client = nullptr;
    jack_port_t* out = nullptr;
    jack_port_t* in = nullptr;
    std::vector<float> recorded = std::vector<float> (static_cast<size_t> (capacity), 0.0f);
    std::atomic<long> written { 0 };
};
} // namespace tonewell::test
