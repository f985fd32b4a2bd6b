// The parameter layout's default device comes from the packs the device library finds.
#include "../processor/ParameterLayoutTestHost.h"
#include "devices/DeviceLibrary.h"

#include <gtest/gtest.h>

namespace
{
const char* product = "LayoutScanTest";

// The tone text lands inside a JSON array, so an empty string gives a pack with an empty tone
// list.
void writePack (const juce::String& folder, const juce::String& rigId, const juce::String& tone)
{
    const auto pack = tonewell::device::DeviceLibrary::devicesFolder (product).getChildFile (folder);
    pack.createDirectory();
    pack.getChildFile ("rig.json").replaceWithText (
        R"({"format":"toneset","rig_id":")" + rigId + R"(","chain":[{"kind":"nam","files":[{"file":"a.nam"}],"tone":[)" + tone + "]}]}");
}

TEST (DeviceLayoutScan, DefaultDeviceFollowsTheScannedPacks)
{
    const auto devices = tonewell::device::DeviceLibrary::devicesFolder (product);
    // Packs left by a run that stopped early would shift the menu index checked below.
    devices.deleteRecursively();
    writePack ("Alpha", "id-a", "");
    writePack ("Soldano X88-IR Crunch", "id-s",
               R"({"name":"bass","sweep":10,"reference":"0","default":"8","grid":{"points":1},
                   "positions":[{"value":"0","norm":0,"db":[0]},{"value":"10","norm":1,"db":[0]}]})");
    writePack ("Bravo", "id-b", "");

    // The packs must be on disk before the layout is created, because its defaults depend on them.
    tonewell::params::LayoutDefaults defaults;
    defaults.preferredDeviceId = "id-b";
    tonewell::test::LayoutHost host (tonewell::params::createLayout (product, defaults));
    // The stored default is normalised to 0..1; converting it gives the parameter's own units, so
    // a device reads as its menu index.
    auto value = [&] (const char* id)
    {
        auto& p = host.parameter (id);
        return p.convertFrom0to1 (p.getDefaultValue());
    };
    // Menu order: Alpha, Bravo, Soldano; the preferred id picks Bravo, the named pack its knob.
    EXPECT_FLOAT_EQ (value ("preamp_device"), 1.0f);
    // The default "8" lies between "0" at norm 0 and "10" at norm 1, which gives 0.8.
    EXPECT_NEAR (value ("preamp_meas1"), 0.8f, 1.0e-6f);
    devices.deleteRecursively();
}
} // namespace
