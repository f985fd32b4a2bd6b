#include "appkit/AppSupport.h"
#include "appkit/MonotonicClock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
struct ScopedEnv
{
    ScopedEnv (const char* n, const char* value) : name (n)
    {
        if (const char* old = std::getenv (name))
            previous = old, had = true;
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }
    ~ScopedEnv()
    {
        if (had)
            setenv (name, previous.c_str(), 1);
        else
            unsetenv (name);
    }
    const char* name;
    std::string previous;
    bool had = false;
};
} // namespace

TEST (AppSupport, OverrideThenXdgThenHome)
{
    {
        ScopedEnv a ("TONEWELL_APP_SUPPORT", "/tmp/tw-test"), b ("XDG_DATA_HOME", "/tmp/xdg");
        EXPECT_EQ (vardo::appkit::appSupportDir(), "/tmp/tw-test");
        EXPECT_EQ (vardo::appkit::productDir ("Tonewell"), "/tmp/tw-test/Quarrybell/Tonewell");
    }
    {
        ScopedEnv a ("TONEWELL_APP_SUPPORT", nullptr), b ("XDG_DATA_HOME", "/tmp/xdg");
        EXPECT_EQ (vardo::appkit::makerDir(), "/tmp/xdg/Quarrybell");
    }
    {
        ScopedEnv a ("TONEWELL_APP_SUPPORT", ""), b ("XDG_DATA_HOME", nullptr), c ("HOME", "/home/player");
        EXPECT_EQ (vardo::appkit::appSupportDir(), "/home/player/.local/share");
    }
    {
        ScopedEnv a ("TONEWELL_FACTORY_DIR", "/opt/factory");
        EXPECT_EQ (vardo::appkit::factoryDir(), "/opt/factory");
    }
}

TEST (MonotonicClock, NeverGoesBack)
{
    auto previous = vardo::appkit::MonotonicClock::ticks();
    for (int i = 0; i < 1000; ++i)
    {
        const auto now = vardo::appkit::MonotonicClock::ticks();
        EXPECT_GE (now, previous);
        previous = now;
    }
}
