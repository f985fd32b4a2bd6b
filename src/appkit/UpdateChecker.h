#pragma once

#include "appkit/HandBackGate.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace vardo::appkit
{
// Asks the release service whether a newer version exists, on a thread of its own (one
// request per start), and hands the outcome to the message thread. A good check is
// remembered in the product's update settings; a failed one changes nothing.
//
// Threads: construct, start and query on the message thread; `run` is the checker's
// thread. It may be destroyed on another thread (a host deleting its processor): an
// outcome being handed over on the message thread finishes first, a later one is dropped.
// The lock guards only the stream of the request in flight, so a request is either never
// sent or cancelled by the destructor. The destructor never waits longer than the
// request's own cancellation takes (bounded by timeoutMs + 3000 ms) and a hand-over.
class UpdateChecker : private juce::Thread
{
public:
    struct Config
    {
        juce::String repository;     // owner/name of the release repository
        juce::String tagPrefix;      // release tags carry it ("bass-" for bass products)
        juce::String productName;
        juce::String currentVersion; // MAJOR.MINOR.PATCH of the running build
        std::function<juce::PropertiesFile*()> settings;
        juce::String lastSeenKey;
        juce::String lastCheckKey;
        juce::String autoCheckKey;
        juce::int64 intervalMs = 86400000;
        int timeoutMs = 5000;

        // The release service's API base address (https, no final "/"). Empty: this build
        // makes no requests at all and every check reports that it is not set up.
        juce::String apiBase;
        // The hosting site's web root (with a final "/"): release and commit pages. Release
        // links from the service are used only when they lie below it.
        juce::String webRoot = "https://github.com/";
        // Tests only: lets a plain http:// API base on this machine through.
        bool allowPlainHttpForTests = false;
    };

    struct Result
    {
        bool ok = false;    // the service answered with a release of a well-formed version
        bool newer = false; // that version is newer than the running one
        juce::String latestVersion;
        juce::String releaseUrl;
        juce::String releaseName;
        bool notConfigured = false; // no request was made: this build has no service address
    };

    explicit UpdateChecker (Config config);
    ~UpdateChecker() override;

    // Starts one check; the callback gets the outcome on the message thread, at most once.
    // A later start replaces an uncalled callback; a start while a check runs only does that.
    void start (std::function<void (Result)> callback);

    // A stored last-seen release is newer than the running version.
    bool updateAvailable() const;

    // The automatic check is due: the settings switch it on and at least `intervalMs` has
    // passed since the last good check (a last check in the future is not due until the
    // clock passes it by the interval). False without a settings file.
    bool isAutomaticCheckDue (juce::int64 nowMs) const;
    // Starts a check without a callback when one is due (the rig editor, when it opens);
    // its outcome reaches the user only through the settings. True when started.
    bool startAutomaticCheckIfDue();

    // The repository's release page (empty without a repository).
    juce::String releasePageUrl() const;

    // True when the checker would make a request: a repository and an https API base.
    bool isConfigured() const;

    // "v" optional, then exactly three groups of 1..6 ASCII digits joined by single dots.
    static bool isWellFormed (const juce::String& text);
    // The three groups of a well-formed version.
    static void parseVersion (const juce::String& text, int& major, int& minor, int& patch);
    // True only when `candidate` is well-formed, not 0.0.0, and greater than `current`
    // (any candidate of that kind beats a malformed or empty `current`).
    static bool isNewer (const juce::String& current, const juce::String& candidate);
    // RFC 3629 UTF-8 (no overlong forms, surrogates or code points above U+10FFFF); the
    // test ends at the first zero byte.
    static bool isValidUtf8 (const char* data, size_t size);
    // The outcome of a response body, without any network: release choice, version text
    // and the release link (kept only when https below `webRoot`, else `releasePage`).
    static Result evaluate (const juce::MemoryBlock& body, const juce::String& tagPrefix, const juce::String& currentVersion,
                            const juce::String& releasePage, const juce::String& webRoot);
    // A web address that may be handed to the browser: https, below `webRoot`, and only
    // characters that need no quoting.
    static bool isSafeReleaseLink (const juce::String& url, const juce::String& webRoot);

    const Config& getConfig() const noexcept { return config; }
    juce::String getThreadName() const { return juce::Thread::getThreadName(); }

    // The request the thread sends: address and header block (for tests and the log).
    juce::String requestAddress() const;
    juce::String requestHeaders() const;

private:
    void run() override;
    void handOver();
    void forgetStaleLastSeen();
    void publish (const Result& result);
    juce::MemoryBlock fetchBody();

    Config config;
    std::function<void (Result)> callback;
    juce::CriticalSection requestLock; // guards `inFlight`
    juce::WebInputStream* inFlight = nullptr;
    juce::CriticalSection resultLock; // guards `result`
    Result result;
    bool busy = false; // message thread: a check runs or its hand-over is queued
    // Every hand-over runs through it; the destructor closes it.
    std::shared_ptr<HandBackGate> handOverGate = std::make_shared<HandBackGate>();

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};
} // namespace vardo::appkit
