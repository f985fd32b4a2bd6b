// Every plug-in of the bundle driven through the LV2 interface itself, as Ardour or jalv
// drive it: its parameters are control ports whose values the host shows and saves, and
// a value the host writes into a port is in the plug-in's saved state at once, whether a
// block ran since or not.
#include "HostedPlugin.h"
#include "RawLv2Instance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace hosted;

namespace
{
// When the host writes the user's values into the ports, and what ran before and after.
struct HostMoment
{
    const char* name;
    bool activate;       // the host activated the plug-in first
    bool blockBefore;    // a block ran before the change
    bool deactivate;     // the host deactivated the plug-in before the change
    bool blockAfter;     // a block ran after the change, before the save
};

const HostMoment moments[] = {
    { "before activation", false, false, false, false },
    { "active, before its first block", true, false, false, false },
    { "while deactivated", true, true, true, false },
    { "after the block that brought it", true, true, false, true },
};

// The user's values: a ceiling of -2.4 dB (default -0.3 dB), the reverb switched off.
void setUsersValues (RawLv2Instance& plugin)
{
    plugin.control ("limiter_ceiling") = -2.4f;
    plugin.control ("reverb_on") = 0.0f;
}

void expectOwnStateHoldsUsersValues (RawLv2Instance& plugin, const SavedState& state)
{
    const auto own = ownValuesInStateString (plugin.stateString (state));
    ASSERT_TRUE (own.count ("limiter_ceiling") != 0 && own.count ("reverb_on") != 0) << "no values in the plug-in's state";
    EXPECT_NEAR (own.at ("limiter_ceiling"), -2.4f, 1e-4f);
    EXPECT_EQ (own.at ("reverb_on"), 0.0f);
}

class Lv2Ports : public ::testing::TestWithParam<PluginBuild>
{
protected:
    std::unique_ptr<RawLv2Instance> load() const
    {
        auto plugin = std::make_unique<RawLv2Instance> (juce::File (GetParam().lv2Bundle), GetParam().lv2Uri);
        EXPECT_TRUE (plugin->ok()) << "the plug-in does not instantiate";
        return plugin;
    }
};
} // namespace

// What a host shows before anything ran is the plug-in's own value, for every parameter
// that has a port (each but the bypass, which is the host's "enabled" port).
TEST_P (Lv2Ports, PortDefaultsAreThePluginsOwnValues)
{
    auto plugin = load();
    ASSERT_TRUE (plugin->ok());
    ASSERT_TRUE (plugin->hasControl ("limiter_ceiling")) << "the parameters are no control ports";
    EXPECT_NEAR (plugin->control ("limiter_ceiling"), -0.3f, 1e-6f);

    plugin->activate();
    plugin->run (2);
    const auto own = ownValuesInStateString (plugin->stateString (plugin->save()));
    ASSERT_FALSE (own.empty()) << "no values in the plug-in's state";
    for (const auto& [id, value] : own)
    {
        if (plugin->hasControl (id))
        {
            EXPECT_NEAR (plugin->control (id), value, 1e-4f * juce::jmax (1.0f, std::abs (value))) << id;
        }
    }
    plugin->deactivate();
}

// A value the host writes is in the plug-in's own state when the host saves right after,
// and a new instance given that state and the host's port values holds it.
TEST_P (Lv2Ports, HostsChangeSavedAtOnceIsKept)
{
    for (const auto& moment : moments)
    {
        SCOPED_TRACE (moment.name);
        SavedState saved;
        {
            auto plugin = load();
            ASSERT_TRUE (plugin->ok());
            if (moment.activate)
                plugin->activate();
            if (moment.blockBefore)
                plugin->run (2);
            if (moment.deactivate)
                plugin->deactivate();
            setUsersValues (*plugin);
            if (moment.blockAfter)
                plugin->run (1);
            saved = plugin->save();
            expectOwnStateHoldsUsersValues (*plugin, saved);
            if (moment.activate && ! moment.deactivate)
                plugin->deactivate();
        }

        auto restored = load();
        ASSERT_TRUE (restored->ok());
        setUsersValues (*restored);
        restored->restore (saved);
        restored->activate();
        restored->run (2);
        expectOwnStateHoldsUsersValues (*restored, restored->save());
        restored->deactivate();
    }
}

// A state saved before the parameters were ports carries the user's values in the
// plug-in's own bytes only. Ardour restores it at once and connects the ports (holding
// their defaults) only when it runs the plug-in, after the plug-in applied the state: the
// restored values stay.
TEST_P (Lv2Ports, OlderStateUnderDefaultPortsKeepsItsValues)
{
    SavedState saved;
    {
        auto plugin = load();
        ASSERT_TRUE (plugin->ok());
        setUsersValues (*plugin);
        saved = plugin->save();
    }
    RawLv2Instance restored (juce::File (GetParam().lv2Bundle), GetParam().lv2Uri, false);
    ASSERT_TRUE (restored.ok());
    restored.restore (saved);
    // The plug-in applies a restore on its message thread: wait until its state shows it.
    bool applied = false;
    for (int wait = 0; wait < 100 && ! applied; ++wait)
    {
        juce::Thread::sleep (20);
        const auto own = ownValuesInStateString (restored.stateString (restored.save()));
        applied = own.count ("reverb_on") != 0 && own.at ("reverb_on") == 0.0f;
    }
    ASSERT_TRUE (applied) << "the restore never landed";
    restored.connectControls();
    restored.activate();
    restored.run (2);
    expectOwnStateHoldsUsersValues (restored, restored.save());
    restored.deactivate();
}

INSTANTIATE_TEST_SUITE_P (Bundle, Lv2Ports, ::testing::ValuesIn (pluginBuilds), [] (const auto& info) {
    return juce::String (info.param.name).removeCharacters (" ").toStdString();
});
