// The LV2 entry points of the plug-in. JUCE's wrapper is compiled with its entry points
// renamed (see the plug-in's CMake); these wrap them so that every parameter is also an
// input control port, which hosts show, automate and save with their own values.
#include "appkit/KeepLoaded.h"
#include "au/lv2/EditorShell.h"
#include "au/lv2/PluginShell.h"
#include "au/lv2/PortTurtle.h"
#include "au/lv2/ProcessorHandOver.h"
#include "au/lv2/ScratchHome.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <lv2/options/options.h>

#include <cstring>
#include <iostream>


extern "C" const LV2_Descriptor* tonewell_juce_lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* tonewell_juce_lv2ui_descriptor (uint32_t index);

namespace
{
using tonewell::au::lv2::EditorShell;
using tonewell::au::lv2::PluginShell;

PluginShell& shell (LV2_Handle instance)
{
    return *static_cast<PluginShell*> (instance);
}

EditorShell& editor (LV2UI_Handle ui)
{
    return *static_cast<EditorShell*> (ui);
}

// JUCE's threads (its message thread, timer, pools) mark themselves finished, which is what
// the last instance's cleanup waits for, a few instructions before they have returned out
// of this library; a host unloads the library as soon as that cleanup returns (lilv does).
// A thread descheduled in between would resume in unmapped code. So once an instance or an
// editor is made, the library stays loaded until the process ends (its statics go then),
// and a later instance finds it, and JUCE starts again in it. Any thread; once a process.
void keepLibraryLoaded()
{
    static const bool told = [] {
        if (const auto why = vardo::appkit::keepThisLibraryLoaded(); ! why.empty())
            std::cerr << "LV2 plug-in: its library may be unloaded under its own threads: " << why << '\n';
        return true;
    }();
    (void) told;
}

// JUCE's build step loads the binary and asks it, through this extension, to write the
// bundle's Turtle; the parameter ports are added to what JUCE writes. Both make a processor
// and JUCE's an editor too, in a home of their own (ScratchHome).
struct RecallFeature
{
    int (*doRecall) (const char*);
};

int writeTurtle (const char* libraryPath)
{
    const tonewell::au::lv2::ScratchHome home;
    const auto* juceRecall = static_cast<const RecallFeature*> (tonewell_juce_lv2_descriptor (0)->extension_data (
        "https://lv2-extensions.juce.com/turtle_recall"));
    if (juceRecall == nullptr || juceRecall->doRecall (libraryPath) != 0)
        return 1;

    const juce::ScopedJuceInitialiser_GUI initialiser;
    auto processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_LV2);
    tonewell::au::lv2::ProcessorHandOver::take();
    processor->enableAllBuses();
    const auto library = juce::File::getCurrentWorkingDirectory().getChildFile (juce::CharPointer_UTF8 (libraryPath));
    const auto result = tonewell::au::lv2::PortTurtle::rewriteBundle (library, *processor, JucePlugin_WantsMidiInput != 0);
    if (result.failed())
        std::cerr << result.getErrorMessage() << '\n';
    return result.wasOk() ? 0 : 1;
}

const void* pluginExtension (const char* uri)
{
    static const LV2_State_Interface state {
        [] (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t flags,
            const LV2_Feature* const* features) { return shell (instance).save (store, handle, flags, features); },
        [] (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t flags,
            const LV2_Feature* const* features) { return shell (instance).restore (retrieve, handle, flags, features); }
    };
    static const RecallFeature recall { writeTurtle };
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &state;
    if (std::strcmp (uri, "https://lv2-extensions.juce.com/turtle_recall") == 0)
        return &recall;
    return nullptr;
}

const void* editorExtension (const char* uri)
{
    static const LV2UI_Idle_Interface idle { [] (LV2UI_Handle ui) { return editor (ui).idle(); } };
    static const LV2UI_Resize resize { nullptr, [] (LV2UI_Feature_Handle ui, int width, int height) {
                                          return editor (ui).resize (width, height);
                                      } };
    static const LV2_Options_Interface options {
        [] (LV2_Handle ui, LV2_Options_Option* values) { return editor (ui).getOptions (values); },
        [] (LV2_Handle ui, const LV2_Options_Option* values) { return editor (ui).setOptions (values); }
    };
    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idle;
    if (std::strcmp (uri, LV2_UI__resize) == 0)
        return &resize;
    if (std::strcmp (uri, LV2_OPTIONS__interface) == 0)
        return &options;
    // Other extensions (the no-user-resize marker) carry no handle: JUCE's own answer.
    return tonewell_juce_lv2ui_descriptor (0)->extension_data (uri);
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    const auto* wrapped = tonewell_juce_lv2_descriptor (index);
    if (wrapped == nullptr)
        return nullptr;
    static const LV2_Descriptor descriptor {
        wrapped->URI,
        [] (const LV2_Descriptor*, double rate, const char* bundle, const LV2_Feature* const* features) -> LV2_Handle {
            keepLibraryLoaded();
            return PluginShell::create (*tonewell_juce_lv2_descriptor (0), rate, bundle, features);
        },
        [] (LV2_Handle instance, uint32_t port, void* data) { shell (instance).connect (port, data); },
        [] (LV2_Handle instance) { shell (instance).activate(); },
        [] (LV2_Handle instance, uint32_t frames) { shell (instance).run (frames); },
        [] (LV2_Handle instance) { shell (instance).deactivate(); },
        [] (LV2_Handle instance) { delete &shell (instance); },
        pluginExtension
    };
    return &descriptor;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    const auto* wrapped = tonewell_juce_lv2ui_descriptor (index);
    if (wrapped == nullptr)
        return nullptr;
    static const LV2UI_Descriptor descriptor {
        wrapped->URI,
        [] (const LV2UI_Descriptor*, const char* pluginUri, const char* bundle, LV2UI_Write_Function write,
            LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) -> LV2UI_Handle {
            keepLibraryLoaded();
            return EditorShell::create (*tonewell_juce_lv2ui_descriptor (0), pluginUri, bundle, write, controller, widget, features);
        },
        [] (LV2UI_Handle ui) { delete &editor (ui); },
        [] (LV2UI_Handle ui, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
            editor (ui).portEvent (port, size, format, buffer);
        },
        editorExtension
    };
    return &descriptor;
}
