// The VST3 entry point of the plug-in. JUCE's wrapper is compiled with its factory
// function renamed (see tw_add_vst3_entry); ours hands out JUCE's factory wrapped, so
// that its audio components come inside our ComponentShell.
#include "au/vst3/FactoryShell.h"

extern "C" Steinberg::IPluginFactory* PLUGIN_API tonewell_juce_GetPluginFactory();

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    return tonewell::au::vst3::FactoryShell::get (tonewell_juce_GetPluginFactory);
}
