// Every plug-in of the bundle, in both formats, through the sequence a strict validator
// runs (ValidatorSequence.h), hosted by JUCE's own VST3 and LV2 hosting.
#include "HostedPlugin.h"
#include "ValidatorSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

using namespace hosted;

namespace
{
class Validator : public ::testing::TestWithParam<std::tuple<PluginBuild, HostedFormat>>
{
protected:
    // JUCE's VST3 host asserts on reports that arrive from the plug-in's message thread.
    const ToleratedHostAssertion tolerated { "juce_VST3PluginFormat.cpp:3635" };
    Formats formats;
};
} // namespace

TEST_P (Validator, PassesTheSequence)
{
    const auto& [build, format] = GetParam();
    const auto lv2 = format == HostedFormat::lv2;
    runValidatorSequence ([&] { return formats.load (build, lv2); }, format, juce::File (lv2 ? build.lv2Bundle : build.vst3BinaryDir));
}

INSTANTIATE_TEST_SUITE_P (Bundle, Validator, ::testing::Combine (::testing::ValuesIn (pluginBuilds), ::testing::Values (HostedFormat::vst3, HostedFormat::lv2)),
                          [] (const auto& info) {
                              return juce::String (std::get<0> (info.param).name).removeCharacters (" ").toStdString()
                                     + (std::get<1> (info.param) == HostedFormat::vst3 ? "Vst3" : "Lv2");
                          });
