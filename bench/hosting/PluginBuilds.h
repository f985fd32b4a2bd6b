#pragma once

namespace tonewell::bench
{
// One plug-in product this build made, as the hosting benches load it: its name, the VST3
// bundle's binary folder, the LV2 bundle and the LV2 URI.
struct PluginBuild
{
    const char* name;
    const char* vst3BinaryDir;
    const char* lv2Bundle;
    const char* lv2Uri;
};

// Every product of this build (the rows hosting.cmake writes into HostedPlugins.inc).
inline const PluginBuild pluginBuilds[] = {
#include "HostedPlugins.inc"
};
} // namespace tonewell::bench
