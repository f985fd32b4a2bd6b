/*
 * Asks a release service for its newest version and turns the answer into a small outcome. `start`
 * launches the thread, `fetchBody` reads a bounded body, `evaluate` judges it without touching any
 * member, and `publish` stores the outcome and queues `handOver` on the message thread. There the
 * settings are updated, `busy` falls and the callback is called. `busy` and the callback belong to
 * the message thread, while `result` and `inFlight` cross threads, each under its own lock. A
 * failure at any stage ends as a default outcome with `ok` false.
 */
#include "appkit/UpdateChecker.h"

#include "appkit/CheckedJson.h"
#include "appkit/CheckedProperties.h"

#include "appkit/VersionTexts.h"

#include <tuple>
#include <utility>

namespace vardo::appkit
{
namespace
{
constexpr size_t bodyLimit = 1048576; // 1 MiB: a release answer is a few KB

// Digits of other scripts are refused, so an accepted version holds nothing that `getIntValue`
// would read differently.
bool isAsciiDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}
} // namespace

UpdateChecker::UpdateChecker (Config configToUse)
    : juce::Thread (configToUse.productName + " UpdateChecker"),
      config (std::move (configToUse))
{
    // The clamp also bounds the read deadline and the destructor's wait, which are both derived
    // from this value: at most 33000 ms for the latter.
    config.timeoutMs = juce::jlimit (1000, 30000, config.timeoutMs);
    forgetStaleLastSeen();
}

UpdateChecker::~UpdateChecker()
{
    // The gate closes before the thread is stopped, so an outcome published during shutdown finds
    // it closed. The lock below must be released before `stopThread`, because `fetchBody` needs it
    // to clear `inFlight` and finish.
    handOverGate->close();
    signalThreadShouldExit();
    {
        // Aborts the connection and any waiting read; a request not yet registered sees
        // the exit request under this lock and is never sent.
        const juce::ScopedLock sl (requestLock);
        if (inFlight != nullptr)
            inFlight->cancel();
    }
    stopThread (config.timeoutMs + 3000);
}

//==============================================================================
bool UpdateChecker::isWellFormed (const juce::String& text)
{
    auto rest = text;
    if (rest.startsWithChar ('v') || rest.startsWithChar ('V'))
    {
        // The mark is dropped once: "vv1.2.3" fails at its second letter, and a lone "v" fails
        // here.
        rest = rest.substring (1);
        if (rest.isEmpty())
            return false;
    }

    int groups = 0, digits = 0;
    for (auto p = rest.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (isAsciiDigit (c))
        {
            // Six digits keep a group at 999999 or less, which fits an int.
            if (++digits > 6)
                return false;
        }
        else if (c == '.')
        {
            if (digits == 0 || ++groups > 2)
                return false;
            digits = 0;
        }
        else
        {
            return false;
        }
    }
    // `groups` counts dots, so three groups mean 2 here; the digit test refuses a trailing dot as
    // in "1.2.".
    return groups == 2 && digits > 0;
}

// Does no checking of its own, so callers test with `isWellFormed` first. A group that is absent
// reads as 0, since an index past the end of a StringArray yields an empty string.
void UpdateChecker::parseVersion (const juce::String& text, int& major, int& minor, int& patch)
{
    auto rest = text;
    if (rest.startsWithChar ('v') || rest.startsWithChar ('V'))
        rest = rest.substring (1);
    juce::StringArray parts;
    parts.addTokens (rest, ".", {});
    major = parts[0].getIntValue();
    minor = parts[1].getIntValue();
    patch = parts[2].getIntValue();
}

bool UpdateChecker::isNewer (const juce::String& current, const juce::String& candidate)
{
    if (! isWellFormed (candidate))
        return false;
    int cMajor = 0, cMinor = 0, cPatch = 0;
    parseVersion (candidate, cMajor, cMinor, cPatch);
    if (cMajor == 0 && cMinor == 0 && cPatch == 0)
        return false;
    // Comes after the candidate's own tests, so an empty `current` turns this method into a check
    // for "well-formed and not 0.0.0"; `evaluate` uses it that way.
    if (! isWellFormed (current))
        return true;
    int major = 0, minor = 0, patch = 0;
    parseVersion (current, major, minor, patch);
    // Compares numbers group by group, not text: 1.10.0 beats 1.9.3 because 10 > 9 decides before
    // the patch is looked at. Equal versions are not newer.
    return std::tie (cMajor, cMinor, cPatch) > std::tie (major, minor, patch);
}

bool UpdateChecker::isValidUtf8 (const char* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    size_t i = 0;
    while (i < size && bytes[i] != 0)
    {
        const unsigned char b = bytes[i];
        if (b < 0x80)
        {
            ++i;
            continue;
        }

        int extra = 0;
        unsigned int lowest = 0;
        unsigned int code = 0;
        // The lead byte gives the count of continuation bytes, the smallest code point that needs
        // this length, and the first payload bits. For C3 A9 that is 1, 0x80 and 3; the loop below
        // then makes (3 << 6) | 0x29 = 0xE9.
        if ((b & 0xe0) == 0xc0)
            extra = 1, lowest = 0x80, code = b & 0x1fu;
        else if ((b & 0xf0) == 0xe0)
            extra = 2, lowest = 0x800, code = b & 0x0fu;
        else if ((b & 0xf8) == 0xf0)
            extra = 3, lowest = 0x10000, code = b & 0x07u;
        else
            return false;

        // `i + extra` is the index of the sequence's last byte, so it must stay below `size`
        // before the loop may read it.
        if (i + static_cast<size_t> (extra) >= size)
            return false; // cut inside a sequence
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned char next = bytes[i + static_cast<size_t> (k)];
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3fu);
        }
        // The range can be judged only on the complete code: C0 80 has valid bit patterns but
        // decodes to 0, below its `lowest` of 0x80.
        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += static_cast<size_t> (extra) + 1;
    }
    return true;
}

bool UpdateChecker::isSafeReleaseLink (const juce::String& url, const juce::String& webRoot)
{
    static const char* const allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~/?#@!&+,;=%:";
    // The final "/" demanded of `webRoot` ends the host name, so a longer host that merely starts
    // with the same letters does not match. The root itself is refused too, as the link must be
    // longer.
    return webRoot.startsWith ("https://") && webRoot.endsWithChar ('/') && url.startsWith (webRoot)
        && url.length() > webRoot.length() && url.containsOnly (allowed);
}

UpdateChecker::Result UpdateChecker::evaluate (const juce::MemoryBlock& body, const juce::String& tagPrefix,
                                               const juce::String& currentVersion, const juce::String& releasePage,
                                               const juce::String& webRoot)
{
    const auto* data = static_cast<const char*> (body.getData());
    // An empty body is how `fetchBody` reports a failed request, so it ends here as a default
    // result.
    if (body.isEmpty() || ! isValidUtf8 (data, body.getSize()))
        return {};

    // Checked first: the answer comes from the network, and JUCE's parser recurses per level.
    const auto read = CheckedJson::fromText (data, body.getSize());
    if (! read.ok())
        return {};
    const auto& root = read.value;

    juce::var release;
    juce::String tagText;
    // The prefix decides the expected shape, in step with `requestAddress`: one release object
    // without a prefix, an array of releases with one.
    if (tagPrefix.isEmpty())
    {
        if (! root.isObject())
            return {};
        release = root;
        tagText = root["tag_name"].toString().trim();
    }
    else
    {
        const auto* list = root.getArray();
        if (list == nullptr)
            return {};
        int best = -1;
        juce::String bestRest;
        for (int i = 0; i < list->size(); ++i)
        {
            const auto& element = list->getReference (i);
            const auto tag = element["tag_name"].toString().trim();
            // An absent flag reads as false, so a release that lacks "draft" or "prerelease"
            // counts as published.
            const bool acceptable = ! static_cast<bool> (element["draft"]) && ! static_cast<bool> (element["prerelease"]);
            if (! acceptable || tag.length() <= tagPrefix.length() || ! tag.startsWith (tagPrefix))
                continue;
            // With the prefix "bass-", the tag "bass-1.3.0" leaves "1.3.0"; a tag equal to the
            // prefix was skipped above.
            const auto rest = tag.substring (tagPrefix.length());
            if (! isNewer ({}, rest)) // well-formed and not 0.0.0
                continue;
            // Picks the highest version whatever the list order. Of two equal versions the earlier
            // entry stays, because `isNewer` is strict.
            if (best < 0 || isNewer (bestRest, rest))
            {
                best = i;
                bestRest = rest;
            }
        }
        if (best < 0 || ! list->getReference (best).isObject())
            return {};
        release = list->getReference (best);
        tagText = bestRest;
    }

    auto version = tagText.trim();
    // Stores the bare number, "v1.4.0" as "1.4.0", so the remembered version has one form.
    if ((version.startsWithChar ('v') || version.startsWithChar ('V')) && isWellFormed (version))
        version = version.substring (1);
    if (version.isEmpty() || ! isWellFormed (version))
        return {};

    Result result;
    result.ok = true;
    result.latestVersion = version;
    // A missing link reads as an empty string, fails the link test and is replaced by
    // `releasePage`.
    const auto link = release["html_url"].toString();
    // The link goes to the browser: only a plain https page of the release site is taken.
    result.releaseUrl = isSafeReleaseLink (link, webRoot) ? link : releasePage;
    result.releaseName = release["name"].toString();
    result.newer = isNewer (currentVersion, version);
    return result;
}

//==============================================================================
juce::String UpdateChecker::releasePageUrl() const
{
    return versiontext::releasePageUrl (config.webRoot, config.repository, config.tagPrefix);
}

bool UpdateChecker::isConfigured() const
{
    const bool secure = config.apiBase.startsWith ("https://");
    // Plain http needs both the flag and a loopback host written with a colon after it.
    const bool testHttp = config.allowPlainHttpForTests
                       && (config.apiBase.startsWith ("http://127.0.0.1:") || config.apiBase.startsWith ("http://localhost:"));
    return config.repository.isNotEmpty() && (secure || testHttp);
}

// Must branch on the prefix exactly as `evaluate` does. "/releases/latest" names one release for
// the whole repository, which may carry another product's tag, so a prefixed product fetches a
// list of up to 20 and picks its own.
juce::String UpdateChecker::requestAddress() const
{
    return config.apiBase + "/repos/" + config.repository
         + (config.tagPrefix.isEmpty() ? "/releases/latest" : "/releases?per_page=20");
}

juce::String UpdateChecker::requestHeaders() const
{
    // Spaces are removed because a User-Agent product name is a single token; each header line
    // ends in CRLF.
    return "User-Agent: " + config.productName.removeCharacters (" ") + "-UpdateChecker\r\n"
         + "Accept: application/vnd.github+json\r\n"
         + "X-GitHub-Api-Version: 2022-11-28\r\n";
}

void UpdateChecker::start (std::function<void (Result)> callbackToUse)
{
    callback = std::move (callbackToUse);
    if (busy)
        return; // the running check's outcome goes to the new callback

    if (! isConfigured())
    {
        // No service address in this build: nothing is sent, and the answer says so.
        Result result;
        result.notConfigured = true;
        // Set although no thread runs: `publish` queues a hand-over that clears it, so the caller
        // gets this answer after `start` has returned, like that of a real check.
        busy = true;
        publish (result);
        return;
    }

    // `handOver` can clear `busy` while `run` is still returning, and `startThread` does not
    // launch a thread that is still running.
    waitForThreadToExit (1000); // the previous check has published; its thread is ending
    busy = true;
    if (! startThread (juce::Thread::Priority::normal))
    {
        // No hand-over will come, so the callback is called directly, within `start`. State is
        // cleared first, which lets the callback start another check.
        busy = false;
        if (auto failed = std::exchange (callback, nullptr))
            failed (Result {});
    }
}

bool UpdateChecker::updateAvailable() const
{
    auto* file = config.settings ? config.settings() : nullptr;
    if (file == nullptr)
        return false;
    const auto lastSeen = file->getValue (config.lastSeenKey);
    // Compares again with the running version, so a stored release that has since been installed
    // gives false.
    return lastSeen.isNotEmpty() && isNewer (config.currentVersion, lastSeen);
}

bool UpdateChecker::isAutomaticCheckDue (juce::int64 nowMs) const
{
    auto* file = config.settings ? config.settings() : nullptr;
    if (file == nullptr || ! file->getBoolValue (config.autoCheckKey, false))
        return false;
    // A missing entry counts as 0, so a product without a good check so far is due at once. Failed
    // checks leave the entry alone and stay due.
    const auto lastCheck = file->getValue (config.lastCheckKey, "0").getLargeIntValue();
    return nowMs - lastCheck >= config.intervalMs;
}

bool UpdateChecker::startAutomaticCheckIfDue()
{
    if (! isAutomaticCheckDue (juce::Time::currentTimeMillis()))
        return false;
    start ({});
    return true;
}

void UpdateChecker::forgetStaleLastSeen()
{
    auto* file = config.settings ? config.settings() : nullptr;
    if (file == nullptr)
        return;

    checkedProperties::reload (*file);
    const auto lastSeen = file->getValue (config.lastSeenKey);
    // After an update to 1.5.0, a stored "1.5.0" is no longer newer and goes; a malformed entry
    // goes as well.
    if (lastSeen.isNotEmpty() && ! isNewer (config.currentVersion, lastSeen))
    {
        file->removeValue (config.lastSeenKey);
        file->saveIfNeeded();
    }
}

//==============================================================================
juce::MemoryBlock UpdateChecker::fetchBody()
{
    juce::WebInputStream stream (juce::URL (requestAddress()), false);
    stream.withExtraHeaders (requestHeaders()).withConnectionTimeout (config.timeoutMs).withNumRedirectsToFollow (3);
    {
        // Registration and the exit test share one lock hold: the destructor either finds the
        // stream and cancels it, or its exit request is seen here.
        const juce::ScopedLock sl (requestLock);
        if (threadShouldExit())
            return {};
        inFlight = &stream;
    }

    juce::MemoryBlock body;
    if (stream.connect (nullptr) && stream.getStatusCode() == 200)
    {
        // The connection time-out does not bound a trickling answer: the read has its own
        // deadline and size limit.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 2.0 * config.timeoutMs;
        char scratch[1024];
        while (body.getSize() < bodyLimit && ! threadShouldExit() && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            // The last read shrinks to the space left, so the body cannot exceed `bodyLimit`.
            const auto want = static_cast<int> (std::min<size_t> (sizeof (scratch), bodyLimit - body.getSize()));
            const auto got = stream.read (scratch, want);
            if (got <= 0)
                break;
            body.append (scratch, static_cast<size_t> (got));
        }
    }

    const juce::ScopedLock sl (requestLock);
    // Cleared under the lock while the stream still exists, so the destructor cannot cancel a dead
    // one.
    inFlight = nullptr;
    return body;
}

void UpdateChecker::run()
{
    const auto body = fetchBody();
    if (threadShouldExit())
        return;
    const auto outcome = evaluate (body, config.tagPrefix, config.currentVersion, releasePageUrl(), config.webRoot);
    if (! threadShouldExit())
        publish (outcome);
}

void UpdateChecker::publish (const Result& outcome)
{
    {
        const juce::ScopedLock sl (resultLock);
        result = outcome;
    }
    // The lambda shares ownership of the gate, which therefore outlives the checker; `this` is
    // used only inside `gate->run`.
    juce::MessageManager::callAsync ([this, gate = handOverGate] { gate->run ([this] { handOver(); }); });
}

void UpdateChecker::handOver()
{
    Result outcome;
    {
        const juce::ScopedLock sl (resultLock);
        outcome = result;
    }
    // Cleared before the callback, so a callback may call `start` and get a new check.
    busy = false;

    if (outcome.ok)
    {
        if (auto* file = config.settings ? config.settings() : nullptr)
        {
            // A good answer that is not newer erases the remembered release, which also clears the
            // badge's dot at its next paint.
            if (outcome.newer && outcome.latestVersion.isNotEmpty())
                file->setValue (config.lastSeenKey, outcome.latestVersion);
            else
                file->removeValue (config.lastSeenKey);
            file->setValue (config.lastCheckKey, juce::String (juce::Time::currentTimeMillis()));
            file->save();
        }
    }

    // Emptying the member first gives one call per callback and keeps a new one that `start`
    // stores during the call.
    if (auto handOver = std::exchange (callback, nullptr))
        handOver (outcome);
}
} // namespace vardo::appkit
