/*
 * Tests the release checker's rules on fixed input, then the whole checker against small servers
 * on this machine. The rule tests call static functions such as evaluate, which turns an answer's
 * bytes, a tag prefix and the running version into a result without any network. The loopback
 * tests share a fixture that owns a temporary settings file and builds the config. There a check
 * goes from start through a request to a callback, which arrives only while the message loop is
 * pumped, so waiting means pumping. Tests then compare the result, the settings keys and the
 * requests the server counted.
 */
#include "HostileTexts.h"
#include "LoopbackServer.h"

#include "appkit/UpdateChecker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

using vardo::appkit::UpdateChecker;
using testsupport::LoopbackServer;
using testsupport::Reply;

namespace
{
// Passes the length along with the pointer, so zero bytes inside the text and an empty text keep
// their exact size. The block copies the bytes and so may outlive the string.
juce::MemoryBlock bytes (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

// A link in an answer is kept only if it is a page below webRoot; otherwise evaluate returns
// releasePage in its place.
const juce::String webRoot ("https://github.com/");
const juce::String releasePage ("https://github.com/owner/name/releases");
} // namespace

TEST (UpdateCheckerRules, WellFormedVersionsAndNewerReleases)
{
    // The accepted form is one optional v or V, then exactly three dot-separated groups of one to
    // six digits. 999999 has six digits and passes, 1234567 has seven and fails. Spaces and
    // suffixes are refused here, so a caller has to trim first.
    const std::pair<const char*, bool> forms[] = {
        { "1.2.3", true },   { "V10.0.0", true },     { "v0.13.0", true },    { "999999.0.1", true }, { "1.2", false },
        { "1.2.3.4", false }, { "1.2.3-rc1", false }, { "1..2.3", false },    { "1234567.0.0", false }, { "v", false },
        { "", false },       { " 1.2.3", false },     { "vv1.2.3", false },   { "1.2.", false },      { ".1.2", false },
    };
    // The quotes in the message make an empty text or a leading space visible when a row fails.
    for (const auto& [text, ok] : forms)
        EXPECT_EQ (UpdateChecker::isWellFormed (text), ok) << "'" << text << "'";

    struct Case
    {
        const char* current;
        const char* candidate;
        bool newer;
    };
    // The parts are compared as numbers from the left: 0.10.0 is newer than v0.9.9 because 10 > 9,
    // and 0.12.99 is older than 0.13.0 because 12 < 13 settles it before 99 is looked at. A
    // malformed candidate is never newer. A malformed running version such as "dev" ranks as
    // 0.0.0, so 0.0.1 is newer than it but 0.0.0 is not.
    const Case cases[] = {
        { "0.13.0", "v0.14.0", true },  { "0.13.0", "0.13.1", true },      { "0.13.0", "V0.13.0", false },
        { "0.13.0", "0.12.99", false }, { "0.13.0", "1.0", false },        { "0.13.0", "1.0.0-beta", false },
        { "dev", "0.0.1", true },       { "", "0.1.0", true },             { "dev", "0.0.0", false },
        { "", "v0.0.0", false },        { "0.13.0", "1000000.0.0", false }, { "v0.9.9", "0.10.0", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (UpdateChecker::isNewer (c.current, c.candidate), c.newer) << c.current << " -> " << c.candidate;
}

TEST (UpdateCheckerRules, Utf8IsCheckedStrictly)
{
    // The row with the zero byte needs the explicit length 4; built from a plain literal, the
    // string would end after "ok" and the byte behind the zero would not be part of the input.
    const std::pair<std::string, bool> cases[] = {
        { "plain", true },
        { "caf\xc3\xa9", true },
        { "\xe2\x86\x91", true },            // U+2191
        { "\xf0\x9f\x8e\xb8", true },        // U+1F3B8
        { "\xc0\xaf", false },               // overlong "/"
        { "\xe0\x80\xaf", false },           // overlong, three bytes
        { "\xed\xa0\x80", false },           // surrogate D800
        { "\xf4\x90\x80\x80", false },       // above U+10FFFF
        { "\xc3", false },                   // cut inside a sequence
        { "\x80", false },                   // lone continuation
        { "\xff", false },
        { std::string ("ok\0\xff", 4), true }, // the test ends at the first zero byte
    };
    // Prints the bytes as hex, because an invalid sequence can't be shown as text.
    for (const auto& [text, ok] : cases)
        EXPECT_EQ (UpdateChecker::isValidUtf8 (text.data(), text.size()), ok) << juce::String::toHexString (text.data(), (int) text.size());
}

TEST (UpdateCheckerRules, LatestReleaseWithoutPrefix)
{
    struct Case
    {
        std::string body;
        bool ok;
        const char* version;
        bool newer;
    };
    // The first row covers trimming and the dropped v: " v0.14.0 " comes back as "0.14.0". An
    // equal version is a good answer that is not newer, so ok and newer are separate. Without a
    // prefix the answer must be a single object, which is why the same release inside an array
    // fails.
    const Case cases[] = {
        { R"({"tag_name":" v0.14.0 ","html_url":"https://github.com/owner/name/releases/tag/v0.14.0","name":"Spring"})", true, "0.14.0", true },
        { R"({"tag_name":"0.14.0"})", true, "0.14.0", true },
        { R"({"tag_name":"0.13.0"})", true, "0.13.0", false },
        { R"({"tag_name":"release 0.14.0"})", false, "", false },
        { R"({"tag_name":"1000000.0.0"})", false, "", false },
        { R"({"tag_name":"1.2.3-rc1"})", false, "", false },
        { R"({"name":"no tag"})", false, "", false },
        { R"([{"tag_name":"0.14.0"}])", false, "", false },
        { R"({"tag_name":"0.14.0")", false, "", false },
        { "", false, "", false },
        { "\xc0\xaf", false, "", false },
    };
    for (const auto& c : cases)
    {
        // The empty second argument is the tag prefix and selects the single-object form of the
        // answer.
        const auto r = UpdateChecker::evaluate (bytes (c.body), "", "0.13.0", releasePage, webRoot);
        EXPECT_EQ (r.ok, c.ok) << c.body;
        EXPECT_EQ (r.latestVersion, c.version) << c.body;
        EXPECT_EQ (r.newer, c.newer) << c.body;
    }

    // Only the first row carries a link and a name, so these two fields are checked for it alone.
    const auto r = UpdateChecker::evaluate (bytes (cases[0].body), "", "0.13.0", releasePage, webRoot);
    EXPECT_EQ (r.releaseUrl, "https://github.com/owner/name/releases/tag/v0.14.0");
    EXPECT_EQ (r.releaseName, "Spring");
}

TEST (UpdateCheckerRules, ReleaseLinksFromTheServiceMustBePlainPagesOfTheSite)
{
    // Whatever the service says reaches the browser: anything but a plain https page of the
    // release site falls back to the release page we form ourselves.
    const std::pair<const char*, bool> links[] = {
        { "https://github.com/owner/name/releases/tag/v0.14.0", true },
        { "", false },
        { "http://github.com/owner/name", false },
        { "https://github.com.evil.example/x", false },
        { "https://evil.example/?https://github.com/", false },
        { "https://github.com/x\"; rm -rf ~; \"", false },
        { "https://github.com/$(touch /tmp/pwned)", false },
        { "https://github.com/`id`", false },
        { "/usr/bin/xterm", false },
        { "file:///etc/passwd", false },
        { "https://github.com/", false },
    };
    for (const auto& [link, kept] : links)
    {
        // The link goes through the JSON writer so that its quotes are escaped. Pasted in raw, a
        // link with a quote in it would break the body, and the row would fail at parsing instead
        // of reaching the link rule.
        const auto body = juce::String (R"({"tag_name":"v0.14.0","html_url":)") + juce::JSON::toString (juce::var (link)) + "}";
        const auto r = UpdateChecker::evaluate (bytes (body.toStdString()), "", "0.13.0", releasePage, webRoot);
        // A refused link does not spoil the answer: the release still counts and only its address
        // is replaced.
        ASSERT_TRUE (r.ok) << link;
        EXPECT_EQ (r.releaseUrl, kept ? juce::String (link) : releasePage) << link;
    }
}

TEST (UpdateCheckerRules, PrefixedReleaseIsChosenFromTheList)
{
    // Here the prefix "bass-" leaves two usable entries at the top. The first is a draft, 0.15.0
    // lacks the prefix, "bass-" has no version behind it, 0.16.0 is a prerelease, and "Bass-"
    // differs in case. That leaves 0.13.5 twice and 0.0.0, so 0.13.5 wins.
    const std::string list = R"([
        {"tag_name":"bass-v0.14.0","draft":true,"html_url":"https://github.com/owner/name/releases/tag/bass-v0.14.0"},
        {"tag_name":"bass-0.13.5","name":"second","html_url":"https://github.com/owner/name/releases/tag/bass-0.13.5"},
        {"tag_name":"0.15.0"},
        {"tag_name":"bass-"},
        {"tag_name":"bass-0.13.5","name":"fifth"},
        {"tag_name":"bass-0.16.0","prerelease":true},
        {"tag_name":"Bass-0.17.0"},
        {"tag_name":"bass-0.0.0"}
    ])";
    const auto r = UpdateChecker::evaluate (bytes (list), "bass-", "0.13.0", releasePage, webRoot);
    ASSERT_TRUE (r.ok);
    EXPECT_TRUE (r.newer);
    EXPECT_EQ (r.latestVersion, "0.13.5");
    // Two entries have version 0.13.5; on a tie the earlier one in the list stays, so the name is
    // "second" and not "fifth".
    EXPECT_EQ (r.releaseName, "second");

    // The highest version wins, not the first: 0.14.1 stands second and is taken. With a prefix
    // the answer must be an array, so a single object fails even if its tag would fit. An empty
    // version in this table means that no release is found.
    const std::pair<std::string, const char*> more[] = {
        { R"([{"tag_name":"bass-v0.14.0"},{"tag_name":"bass-0.14.1"}])", "0.14.1" },
        { R"([{"tag_name":"bass-0.14.0"},{"tag_name":"bass-V0.14.0","name":"later"}])", "0.14.0" },
        { R"([{"tag_name":"0.15.0"},{"tag_name":"bass-"}])", "" },
        { R"({"tag_name":"bass-0.14.0"})", "" },
        { "[]", "" },
    };
    for (const auto& [body, version] : more)
    {
        const auto m = UpdateChecker::evaluate (bytes (body), "bass-", "0.13.0", releasePage, webRoot);
        // The expected version doubles as the expected ok: a non-empty one means the body must
        // give a result.
        EXPECT_EQ (m.ok, juce::String (version).isNotEmpty()) << body;
        EXPECT_EQ (m.latestVersion, version) << body;
    }
}

//==============================================================================
namespace
{
// Gives each test its own settings file and a config that points at a server on this machine. The
// config's settings callback captures the fixture, so a checker must be gone before TearDown drops
// the settings.
class UpdateCheckerLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A proxy from the environment would swallow requests meant for this machine.
        for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
            unsetenv (name);
        // The 1 replaces a value that is already set, so requests to this machine bypass a proxy
        // whichever of the two names is used.
        setenv ("NO_PROXY", "127.0.0.1,localhost", 1);
        // The name is one not yet in use, so every test starts with no stored keys.
        settingsFile = juce::File::createTempFile (".settings");
        settings = std::make_unique<juce::PropertiesFile> (settingsFile, juce::PropertiesFile::Options());
    }

    void TearDown() override
    {
        // The settings go first: their destructor writes unsaved changes, which would bring the
        // file back if it had already been deleted.
        settings.reset();
        settingsFile.deleteFile();
    }

    UpdateChecker::Config configFor (const LoopbackServer& server, const juce::String& prefix = {})
    {
        return configFor (juce::String (server.base()), prefix);
    }

    // Every field is filled so that a check can run; a test then changes only the field it is
    // about. The running version is 0.13.0 throughout, which makes a served 0.14.0 newer. The
    // address is a parameter, so a test can pass an empty one or an https one.
    UpdateChecker::Config configFor (const juce::String& apiBase, const juce::String& prefix = {})
    {
        UpdateChecker::Config config;
        config.repository = "owner/name";
        config.tagPrefix = prefix;
        config.productName = "Test Rig";
        config.currentVersion = "0.13.0";
        // Looks the pointer up at each call; the fixture keeps ownership.
        config.settings = [this] { return settings.get(); };
        config.lastSeenKey = "updateLastSeenLatest";
        config.lastCheckKey = "updateLastCheckEpoch";
        config.autoCheckKey = "updateAutoCheck";
        // Short, so that tests of stalled and slow answers end soon. The test that destroys a
        // checker mid-request counts on this value in its time limit.
        config.timeoutMs = 1000;
        config.apiBase = apiBase;
        // The loopback servers speak plain http, which the checker refuses as not configured
        // unless this is set.
        config.allowPlainHttpForTests = true;
        return config;
    }

    // Runs the message loop until the callback has run or the time is up.
    static std::optional<UpdateChecker::Result> check (UpdateChecker& checker, int limitMs = 10000)
    {
        // Stays empty if the time runs out before the callback, which differs from a delivered
        // result whose ok is false. Callers therefore assert has_value before they read the
        // result.
        std::optional<UpdateChecker::Result> delivered;
        checker.start ([&] (UpdateChecker::Result r) { delivered = r; });
        pumpUntil ([&] { return delivered.has_value(); }, limitMs);
        return delivered;
    }

    // Runs the loop in slices of 10 ms and tests the condition between them. A plain sleep would
    // not do, as callbacks are handed over on this thread's loop. A condition that is always false
    // makes it run for the whole limit, which is how tests give an unwanted callback the time to
    // show up.
    static void pumpUntil (const std::function<bool()>& done, int limitMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (limitMs);
        while (! done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    juce::File settingsFile;
    std::unique_ptr<juce::PropertiesFile> settings;
};

// Sets only the body and the content type; tests adjust the status or the pacing on the returned
// reply.
Reply json (const std::string& body)
{
    Reply r;
    r.body = body;
    r.headers.push_back ("Content-Type: application/json");
    return r;
}
} // namespace

TEST_F (UpdateCheckerLoopback, ANewerReleaseIsDeliveredAndRemembered)
{
    // Answers every path alike, so a wrong path would still get a good release; the request line
    // is checked separately at the end.
    LoopbackServer server ([] (const std::string&) {
        return json (R"({"tag_name":"v0.14.0","html_url":"https://github.com/owner/name/releases/tag/v0.14.0","name":"Spring"})");
    });
    UpdateChecker checker (configFor (server));
    // Taken before the check starts, so the stored time can't be smaller than it.
    const auto before = juce::Time::currentTimeMillis();
    const auto r = check (checker);
    ASSERT_TRUE (r.has_value());
    EXPECT_TRUE (r->ok);
    EXPECT_TRUE (r->newer);
    EXPECT_EQ (r->latestVersion, "0.14.0");
    EXPECT_EQ (r->releaseName, "Spring");
    EXPECT_TRUE (checker.updateAvailable());

    // A second settings object over the same file reads what is on disk. This shows that the
    // checker saved the values and did not just change them in memory.
    juce::PropertiesFile onDisk (settingsFile, juce::PropertiesFile::Options());
    EXPECT_EQ (onDisk.getValue ("updateLastSeenLatest"), "0.14.0");
    EXPECT_GE (onDisk.getValue ("updateLastCheckEpoch").getLargeIntValue(), before);

    // Must stop the test on failure, because the next line reads the first request.
    ASSERT_EQ (server.requestCount(), 1u);
    const auto head = juce::String (server.requests()[0]);
    EXPECT_TRUE (head.startsWith ("GET /repos/owner/name/releases/latest HTTP/1.1\r\n")) << head;
    // The product name "Test Rig" loses its space in the header. The line breaks on both sides of
    // the pattern make it match a whole header line and not a part of one.
    EXPECT_TRUE (head.contains ("\r\nUser-Agent: TestRig-UpdateChecker\r\n")) << head;
    EXPECT_TRUE (head.contains ("\r\nAccept: application/vnd.github+json\r\n")) << head;
    EXPECT_TRUE (head.contains ("\r\nX-GitHub-Api-Version: 2022-11-28\r\n")) << head;
    EXPECT_FALSE (head.containsIgnoreCase ("Authorization")) << head;
}

TEST_F (UpdateCheckerLoopback, TheRunningReleaseClearsAStoredNotice)
{
    // 0.14.0 is above the running 0.13.0, so an update counts as known before any request is sent.
    settings->setValue ("updateLastSeenLatest", "0.14.0");
    LoopbackServer server ([] (const std::string& head) {
        // The space after 20 marks the end of the address, so an extra parameter or a longer
        // number would fail. It is an EXPECT because an ASSERT can't be used in a function that
        // returns a value.
        EXPECT_NE (head.find ("GET /repos/owner/name/releases?per_page=20 "), std::string::npos) << head;
        // 0.20.0 has no "bass-" and is ignored; what is left equals the running version, so the
        // result is good but not newer.
        return json (R"([{"tag_name":"bass-0.13.0"},{"tag_name":"0.20.0"}])");
    });
    UpdateChecker checker (configFor (server, "bass-"));
    ASSERT_TRUE (checker.updateAvailable());
    const auto r = check (checker);
    ASSERT_TRUE (r.has_value());
    EXPECT_TRUE (r->ok);
    EXPECT_FALSE (r->newer);
    // The chosen entry has no link of its own, so the release page formed from the repository name
    // is used.
    EXPECT_EQ (r->releaseUrl, "https://github.com/owner/name/releases");
    EXPECT_FALSE (checker.updateAvailable());
    // The old notice is removed, not overwritten with the running version, while the time of the
    // check is stored because the check itself succeeded.
    EXPECT_FALSE (settings->containsKey ("updateLastSeenLatest"));
    EXPECT_TRUE (settings->containsKey ("updateLastCheckEpoch"));
}

TEST_F (UpdateCheckerLoopback, FailedChecksLeaveTheSettingsAlone)
{
    struct Case
    {
        const char* what;
        Reply reply;
    };
    // The body alone would be a good answer, so only the status can make this case fail.
    Reply notFound = json (R"({"tag_name":"v0.14.0"})");
    notFound.status = 404;
    // The server ignores the path, so /again is redirected once more, and the chain ends only when
    // the checker gives up.
    Reply cutRedirects;
    cutRedirects.status = 302;
    cutRedirects.headers.push_back ("Location: /again");
    // The replies fail at different points: status, parsing, encoding, shape, version form and
    // redirect limit. In the two encoding rows the tag is fine and only the name holds bad bytes,
    // so one bad field is enough to refuse the whole body.
    const Case cases[] = {
        { "404", notFound },
        { "not json", json ("<html>rate limited</html>") },
        { "cut json", json (R"({"tag_name":"v0.14.0")") },
        { "overlong utf-8", json ("{\"tag_name\":\"v0.14.0\",\"name\":\"\xc0\xaf\"}") },
        { "surrogate", json ("{\"tag_name\":\"v0.14.0\",\"name\":\"\xed\xa0\x80\"}") },
        { "wrong shape", json (R"([{"tag_name":"v0.14.0"}])") },
        { "suffix", json (R"({"tag_name":"v0.14.0-rc1"})") },
        { "empty", json ("") },
        { "endless redirects", cutRedirects },
    };
    for (const auto& c : cases)
    {
        // Starts each case from the same stored values. 0.14.2 and 12345 differ from anything a
        // check would write here, so even a wrongly accepted 0.14.0 would show.
        settings->clear();
        settings->setValue ("updateLastSeenLatest", "0.14.2");
        settings->setValue ("updateLastCheckEpoch", "12345");
        settings->save();
        LoopbackServer server ([&] (const std::string&) { return c.reply; });
        UpdateChecker checker (configFor (server));
        const auto r = check (checker);
        ASSERT_TRUE (r.has_value()) << c.what;
        EXPECT_FALSE (r->ok) << c.what;
        // A request went out and failed, which must stay distinct from a build where none can be
        // sent.
        EXPECT_FALSE (r->notConfigured) << c.what;
        EXPECT_EQ (settings->getValue ("updateLastSeenLatest"), "0.14.2") << c.what;
        EXPECT_EQ (settings->getValue ("updateLastCheckEpoch"), "12345") << c.what;
        // At least one and not exactly one, because the redirect case sends several.
        EXPECT_GE (server.requestCount(), 1u) << c.what;
    }
}

TEST_F (UpdateCheckerLoopback, RedirectsAreFollowedUpToThree)
{
    // Three redirects are the last number allowed and four the first one refused.
    for (const int hops : { 1, 3, 4 })
    {
        // /hopN answers with a redirect to /hopN+1 until the chain's end answers the release.
        LoopbackServer chain ([hops] (const std::string& head) {
            const auto n = head.find ("/hop");
            // The first request has no "/hop" in it and counts as 0. After that the one character
            // behind "/hop" is the number: '3' - '0' gives 3. A chain longer than nine would need
            // more than this single digit.
            const int hop = n == std::string::npos ? 0 : head[n + 4] - '0';
            if (hop == hops)
                return json (R"({"tag_name":"0.14.0"})");
            Reply r;
            r.status = 302;
            r.headers.push_back ("Location: /hop" + std::to_string (hop + 1));
            return r;
        });
        UpdateChecker checker (configFor (chain));
        const auto r = check (checker);
        ASSERT_TRUE (r.has_value()) << hops;
        EXPECT_EQ (r->ok, hops <= 3) << hops;
        // The first request plus the redirects followed: 1 hop gives 2 requests and 3 hops give 4.
        // With 4 hops it is again 4, since the fourth redirect is received but not followed.
        EXPECT_EQ (chain.requestCount(), static_cast<size_t> (std::min (hops, 3) + 1)) << hops;
    }
}

TEST_F (UpdateCheckerLoopback, TheBodyIsReadUpToOneMebibyte)
{
    // A valid answer of exactly 1 MiB is read whole; one byte more is cut, and the cut
    // JSON fails.
    const std::string head = R"({"tag_name":"v0.14.0","name":")";
    const std::string tail = "\"}";
    for (const size_t extra : { size_t { 0 }, size_t { 1 } })
    {
        const auto size = 1048576 + extra;
        // The head is 30 bytes and the tail 2, so 1048544 filler bytes make exactly 1048576. With
        // one byte more, the cut takes off the closing brace, and the rest no longer parses.
        const std::string body = head + std::string (size - head.size() - tail.size(), 'x') + tail;
        ASSERT_EQ (body.size(), size);
        LoopbackServer server ([&] (const std::string&) { return json (body); });
        UpdateChecker checker (configFor (server));
        const auto r = check (checker);
        ASSERT_TRUE (r.has_value());
        EXPECT_EQ (r->ok, extra == 0) << extra;
    }
}

TEST_F (UpdateCheckerLoopback, ATricklingAnswerIsCutAtTheReadDeadline)
{
    LoopbackServer server ([] (const std::string&) {
        // The body is 4032 bytes, so pieces of 200 make 21, and pauses of 150 ms between them add
        // up to about 3 seconds. No single pause comes near the timeout of 1000 ms, so it takes a
        // limit on the whole read to end this.
        auto r = json (R"({"tag_name":"v0.14.0","name":")" + std::string (4000, 'x') + "\"}");
        r.chunkBytes = 200;
        r.chunkDelayMs = 150;
        return r;
    });
    UpdateChecker checker (configFor (server));
    const auto r = check (checker, 15000);
    ASSERT_TRUE (r.has_value());
    EXPECT_FALSE (r->ok);
    EXPECT_FALSE (settings->containsKey ("updateLastCheckEpoch"));
}

TEST_F (UpdateCheckerLoopback, DestroyingTheCheckerMidRequestCancelsItAndNeverCallsBack)
{
    LoopbackServer server ([] (const std::string&) {
        Reply r;
        r.stall = true;
        return r;
    });
    bool called = false;
    // Held by pointer so that the test can choose the moment of destruction.
    auto checker = std::make_unique<UpdateChecker> (configFor (server));
    checker->start ([&] (UpdateChecker::Result) { called = true; });
    // Waits until the server has seen the request, so that the checker is destroyed in the middle
    // of it and not before it connects. The loop isn't pumped here, so no outcome can be handed
    // over in the meantime.
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (server.requestCount() == 0 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);
    ASSERT_EQ (server.requestCount(), 1u);

    // The owner goes while the server holds the request: the request is cancelled, so the
    // destructor returns within its bound and nothing outlives it.
    const auto t0 = juce::Time::getMillisecondCounter();
    checker.reset();
    // The configured timeout of 1000 ms plus 3000 ms of margin for a slow machine.
    EXPECT_LT (juce::Time::getMillisecondCounter() - t0, 1000u + 3000u);
    // Gives a callback that was queued by mistake the time to run before the flag is checked.
    pumpUntil ([] { return false; }, 200);
    EXPECT_FALSE (called);
    EXPECT_FALSE (settings->containsKey ("updateLastCheckEpoch"));
}

// A host may delete the processor, and so its checker, on its own thread. An outcome being
// handed over on the message thread right then finishes before the checker goes; one still
// queued is dropped.
TEST_F (UpdateCheckerLoopback, DestroyedOnAnotherThreadItWaitsForAHandOverAndDropsALaterOne)
{
    for (const bool duringHandOver : { true, false })
    {
        SCOPED_TRACE (duringHandOver ? "during the hand-over" : "with the hand-over queued");
        // With no address there is nothing to ask, so the outcome comes without a server and its
        // hand-over can be timed exactly.
        auto config = configFor (juce::String());
        // A raw pointer, because another thread deletes it: the host thread in the first case, the
        // short-lived one below in the second. Each case deletes it once.
        auto* checker = new UpdateChecker (config);
        // Written on the deleting thread and read on this one, hence atomic. The two plain flags
        // are touched on the message thread only.
        std::atomic<bool> deleted { false };
        bool called = false, deletedDuringCallback = false;
        std::thread host;
        checker->start ([&] (UpdateChecker::Result) {
            called = true;
            // Deletes the checker while its callback is still running. The destructor must block
            // until this callback returns, so the thread can't be joined in here: each would wait
            // for the other.
            host = std::thread ([&] {
                delete checker;
                deleted = true;
            });
            // Gives the destructor about 300 ms to return too early. When it waits as it must, the
            // loop runs to its end and deleted is still false.
            for (int waited = 0; waited < 300 && ! deleted; ++waited)
                juce::Thread::sleep (1);
            deletedDuringCallback = deleted;
        });
        if (! duringHandOver)
        {
            // The loop has not run since start, so the outcome is still queued. The join completes
            // the deletion before the pumping below could deliver it.
            std::thread ([&] { delete checker; }).join();
            deleted = true;
        }
        // In the queued case this ends at once, and the 50 ms after it are the time in which a
        // dropped outcome would wrongly arrive.
        pumpUntil ([&] { return called || ! duringHandOver; }, 5000);
        pumpUntil ([] { return false; }, 50);
        // The thread exists only if the callback ran. It must be joined before its object goes, as
        // destroying a joinable thread ends the program.
        if (host.joinable())
            host.join();
        EXPECT_EQ (called, duringHandOver);
        EXPECT_FALSE (deletedDuringCallback);
        EXPECT_TRUE (deleted.load());
    }
}

TEST_F (UpdateCheckerLoopback, ASecondStartWhileCheckingTakesOverTheCallback)
{
    LoopbackServer server ([] (const std::string&) {
        auto r = json (R"({"tag_name":"v0.14.0"})");
        // Delays the answer, so that the second start falls into the running check.
        r.chunkDelayMs = 300;
        return r;
    });
    UpdateChecker checker (configFor (server));
    // Counters instead of flags, so that a callback run twice would be noticed too.
    int first = 0, second = 0;
    checker.start ([&] (UpdateChecker::Result) { ++first; });
    checker.start ([&] (UpdateChecker::Result r) {
        ++second;
        EXPECT_TRUE (r.ok);
    });
    pumpUntil ([&] { return second > 0; }, 10000);
    pumpUntil ([] { return false; }, 100);
    EXPECT_EQ (first, 0);
    EXPECT_EQ (second, 1);
    // The second start joins the request already under way and sends none of its own.
    EXPECT_EQ (server.requestCount(), 1u);
}

TEST_F (UpdateCheckerLoopback, WithoutAServiceAddressNothingIsSent)
{
    LoopbackServer server ([] (const std::string&) { return json (R"({"tag_name":"v0.14.0"})"); });
    struct Case
    {
        const char* what;
        std::function<void (UpdateChecker::Config&)> change;
    };
    // Each row spoils one field of a config that works otherwise. The last one keeps the test
    // switch on: plain http is then still refused for any host but this machine.
    const Case cases[] = {
        { "no address", [] (UpdateChecker::Config& c) { c.apiBase = {}; } },
        { "no repository", [] (UpdateChecker::Config& c) { c.repository = {}; } },
        { "plain http without the test switch", [] (UpdateChecker::Config& c) { c.allowPlainHttpForTests = false; } },
        { "plain http to another machine", [] (UpdateChecker::Config& c) { c.apiBase = "http://192.0.2.1:80"; } },
    };
    for (const auto& c : cases)
    {
        auto config = configFor (server);
        c.change (config);
        UpdateChecker checker (config);
        EXPECT_FALSE (checker.isConfigured()) << c.what;
        // A start without a service still calls back, so a caller waiting for an outcome is not
        // left hanging.
        const auto r = check (checker);
        ASSERT_TRUE (r.has_value()) << c.what;
        EXPECT_FALSE (r->ok) << c.what;
        EXPECT_TRUE (r->notConfigured) << c.what;
    }
    EXPECT_EQ (server.requestCount(), 0u);
    EXPECT_FALSE (settings->containsKey ("updateLastCheckEpoch"));
}

TEST_F (UpdateCheckerLoopback, NoSettingsFileMeansNoUpdateKnownAndNoWrites)
{
    LoopbackServer server ([] (const std::string&) { return json (R"({"tag_name":"v0.14.0"})"); });
    auto config = configFor (server);
    // The callback is present but yields null, as when a host has no settings file; the checker
    // has to test the pointer.
    config.settings = [] { return static_cast<juce::PropertiesFile*> (nullptr); };
    UpdateChecker checker (config);
    const auto r = check (checker);
    ASSERT_TRUE (r.has_value());
    // The result itself is complete. Only the memory of it is missing, so updateAvailable stays
    // false.
    EXPECT_TRUE (r->newer);
    EXPECT_FALSE (checker.updateAvailable());
}

TEST_F (UpdateCheckerLoopback, TheAutomaticCheckIsDueOncePerInterval)
{
    LoopbackServer server ([] (const std::string&) { return json (R"({"tag_name":"v0.14.0"})"); });
    UpdateChecker checker (configFor (server));
    const juce::int64 day = 86400000;
    // A fixed time passed in by hand keeps the table independent of the clock. One day before it
    // is 1750000000000 - 86400000 = 1749913600000, the value in the row that is just due.
    const juce::int64 now = 1750000000000;
    struct Case
    {
        const char* autoCheck; // null: not set
        const char* lastCheck; // null: not set
        bool due;
    };
    const Case cases[] = {
        { nullptr, nullptr, false },
        { "0", nullptr, false },
        { "1", nullptr, true },
        { "1", "1749913600000", true },         // exactly one day ago
        { "1", "1749913600001", false },        // a millisecond short
        { "1", "1750000000000", false },        // just now
        { "1", "1750086400000", false },        // a clock set back: the last check lies ahead
        { "1", "garbage", true },               // no number: as never checked
        { "1", "1749913600000xyz", true },      // the number at the start counts
    };
    for (const auto& c : cases)
    {
        // One checker serves all the rows because it reads the keys at each call; clearing keeps a
        // row's keys from reaching the next.
        settings->clear();
        if (c.autoCheck != nullptr)
            settings->setValue ("updateAutoCheck", c.autoCheck);
        if (c.lastCheck != nullptr)
            settings->setValue ("updateLastCheckEpoch", c.lastCheck);
        EXPECT_EQ (checker.isAutomaticCheckDue (now), c.due) << (c.autoCheck ? c.autoCheck : "-") << " " << (c.lastCheck ? c.lastCheck : "-");
    }
    // The clock set back: due again once it passes the stored time by the interval.
    settings->setValue ("updateLastCheckEpoch", juce::String (now + day));
    // The stored time is now + day, so the check is due at now + 2 * day and not a millisecond
    // before. The switch is still "1" from the last row of the table, on which these two lines
    // depend.
    EXPECT_FALSE (checker.isAutomaticCheckDue (now + day + day - 1));
    EXPECT_TRUE (checker.isAutomaticCheckDue (now + day + day));

    // Due: one request, and its outcome lands in the settings only.
    settings->clear();
    settings->setValue ("updateAutoCheck", true);
    // This one uses the real clock; with no earlier check stored it is due at any time.
    EXPECT_TRUE (checker.startAutomaticCheckIfDue());
    // An automatic check has no callback to wait for, so the stored time serves as the sign that
    // it is done.
    pumpUntil ([&] { return settings->containsKey ("updateLastCheckEpoch"); }, 10000);
    EXPECT_EQ (settings->getValue ("updateLastSeenLatest"), "0.14.0");
    EXPECT_FALSE (checker.startAutomaticCheckIfDue());
    EXPECT_EQ (server.requestCount(), 1u);
}

TEST_F (UpdateCheckerLoopback, AServerWithAnUntrustedCertificateIsRefused)
{
    // A real TLS server on this machine with a self-signed certificate that serves a good
    // answer: the checker must refuse the certificate, so nothing is taken from it.
    const juce::File openssl ("/usr/bin/openssl");
    if (! openssl.existsAsFile())
        GTEST_SKIP() << "openssl is not installed";

    const auto folder = juce::File::createTempFile ("tls");
    ASSERT_TRUE (folder.createDirectory());
    // The working folder belongs to the whole process, so it is put back at the end. Both openssl
    // runs inherit it, which is why their file names can be relative.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory(); // the server serves files below its working folder
    // The same path the checker requests for a repository without a prefix, so the server would
    // hand out a good answer if the connection were accepted.
    auto answer = folder.getChildFile ("repos/owner/name/releases/latest");
    answer.create();
    answer.replaceWithText (R"({"tag_name":"v0.14.0"})");

    juce::ChildProcess make;
    ASSERT_TRUE (make.start (juce::StringArray { openssl.getFullPathName(), "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                                 "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                                                 "-addext", "subjectAltName=IP:127.0.0.1" }));
    // The server loads both files when it starts, so they must be finished first.
    make.waitForProcessToFinish (20000);

    // A free port: the server listens where a probe socket was just bound.
    int port = 0;
    {
        // The braces end the probe's life here, which frees the port before openssl binds it.
        LoopbackServer probe ([] (const std::string&) { return Reply {}; });
        port = probe.port();
    }
    juce::ChildProcess server;
    ASSERT_TRUE (server.start (juce::StringArray { openssl.getFullPathName(), "s_server", "-accept", "127.0.0.1:" + juce::String (port),
                                                   "-cert", "cert.pem", "-key", "key.pem", "-WWW" },
                               juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    // Tries to connect until the server listens, with up to 100 pauses of 50 ms. Without this the
    // check could fail just because nobody was listening yet.
    for (int waited = 0; waited < 5000; waited += 50)
    {
        juce::StreamingSocket socket;
        if (socket.connect ("127.0.0.1", port, 100))
            break;
        juce::Thread::sleep (50);
    }

    auto config = configFor ("https://127.0.0.1:" + juce::String (port));
    config.allowPlainHttpForTests = false;
    {
        UpdateChecker checker (config);
        // Makes sure that the failure below comes from the connection and not from a refused
        // config.
        ASSERT_TRUE (checker.isConfigured());
        const auto r = check (checker);
        ASSERT_TRUE (r.has_value());
        EXPECT_FALSE (r->ok);
        EXPECT_FALSE (r->notConfigured);
    }
    // The server takes one connection at a time: once it has dropped a later one that is no
    // TLS at all, it has finished with the checker's and written what it made of it.
    {
        juce::StreamingSocket socket;
        if (socket.connect ("127.0.0.1", port, 1000))
        {
            const char junk[] = "not a handshake\r\n\r\n";
            // Leaves out the zero byte that ends the literal.
            socket.write (junk, (int) sizeof (junk) - 1);
            char byte = 0;
            for (int waited = 0; waited < 10000 && socket.waitUntilReady (true, 100) != -1; waited += 100)
                if (socket.waitUntilReady (true, 0) == 1 && socket.read (&byte, 1, false) <= 0)
                    break;
        }
    }
    // Must come before reading the output, which is read until the process ends, and this server
    // would not end by itself.
    server.kill();
    const auto log = server.readAllProcessOutput();
    // The failed result alone could also come from a connection that never came about; this alert
    // in the server's log ties it to the certificate.
    EXPECT_TRUE (log.contains ("unknown ca")) << log; // the client turned the certificate down

    previous.setAsCurrentWorkingDirectory();
    folder.deleteRecursively();
    EXPECT_FALSE (settings->containsKey ("updateLastCheckEpoch"));
}

TEST (UpdateChecker, HostileAnswersGiveTheDefaultResult)
{
    // Runs each text through both forms, the single object and the prefixed list, since they
    // expect different shapes. The version must stay empty as well, so that a failed answer leaves
    // nothing half filled in.
    for (const auto& reproducer : hostile::json())
        for (const char* prefix : { "", "bass-" })
        {
            const auto r = UpdateChecker::evaluate (bytes (reproducer.bytes), prefix, "0.13.0", releasePage, webRoot);
            EXPECT_FALSE (r.ok) << reproducer.what;
            EXPECT_TRUE (r.latestVersion.isEmpty()) << reproducer.what;
        }
}
