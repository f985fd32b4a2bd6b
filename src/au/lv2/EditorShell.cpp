/*
 * Wraps one JUCE UI instance and passes the host's calls to it through its C descriptor and
 * extension tables. create replaces the instance-access pointer in the host's feature list with
 * JUCE's own instance, and makes the shell only once JUCE's UI exists. After that, calls go on
 * with the inner handle, and idle also lets the writer send the editor's changes to the host. The
 * writer keeps a reference to the plug-in's ports, so the plug-in instance must outlive the shell.
 */
#include "au/lv2/EditorShell.h"

#include "au/lv2/PluginShell.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>

#include <cstring>
#include <vector>

namespace tonewell::au::lv2
{
EditorShell* EditorShell::create (const LV2UI_Descriptor& juceDescriptor, const char* pluginUri, const char* bundlePath,
                                  LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                                  const LV2_Feature* const* features)
{
    const PluginShell* plugin = nullptr;
    std::vector<const LV2_Feature*> forJuce;
    LV2_Feature juceAccess { LV2_INSTANCE_ACCESS_URI, nullptr };
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
    {
        // The host's pointer is the PluginShell it got as its LV2 handle, which JUCE's UI would
        // misread as an instance of its own. An entry with null data is passed on unchanged and
        // leaves plugin null, so create fails below.
        if (std::strcmp ((*feature)->URI, LV2_INSTANCE_ACCESS_URI) == 0 && (*feature)->data != nullptr)
        {
            plugin = static_cast<const PluginShell*> ((*feature)->data);
            juceAccess.data = plugin->juceInstance();
            forJuce.push_back (&juceAccess);
        }
        else
        {
            forJuce.push_back (*feature);
        }
    }
    // LV2 feature arrays have no count: a null entry ends them.
    forJuce.push_back (nullptr);
    if (plugin == nullptr)
        return nullptr;

    auto* juceUi = juceDescriptor.instantiate (&juceDescriptor, pluginUri, bundlePath, write, controller, widget, forJuce.data());
    if (juceUi == nullptr)
        return nullptr;
    return new EditorShell (juceDescriptor, juceUi, *plugin, write, controller);
}

EditorShell::EditorShell (const LV2UI_Descriptor& juceDescriptor, LV2UI_Handle juceUi, const PluginShell& plugin,
                          LV2UI_Write_Function write, LV2UI_Controller controller)
    : descriptor (juceDescriptor),
      inner (juceUi),
      writer (plugin.parameterPorts(), write, controller)
{
}

EditorShell::~EditorShell()
{
    descriptor.cleanup (inner);
}

const void* EditorShell::juceExtension (const char* uri) const
{
    return descriptor.extension_data != nullptr ? descriptor.extension_data (uri) : nullptr;
}

void EditorShell::portEvent (std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
{
    if (descriptor.port_event != nullptr)
        descriptor.port_event (inner, port, size, format, buffer);
}

int EditorShell::idle()
{
    // JUCE's editor runs its pending messages in the host's idle call; the values it
    // set go to the host after.
    int result = 0;
    if (const auto* juceIdle = static_cast<const LV2UI_Idle_Interface*> (juceExtension (LV2_UI__idleInterface)))
        result = juceIdle->idle (inner);
    // Runs even when JUCE's idle returns non-zero (the UI was closed), so the last edits still
    // reach the host.
    writer.writeEditorChanges();
    return result;
}

int EditorShell::resize (int width, int height)
{
    const auto* juceResize = static_cast<const LV2UI_Resize*> (juceExtension (LV2_UI__resize));
    // Zero means success here, so 1 tells the host that nothing was resized.
    return juceResize != nullptr ? juceResize->ui_resize (inner, width, height) : 1;
}

std::uint32_t EditorShell::getOptions (void* options)
{
    const auto* juceOptions = static_cast<const LV2_Options_Interface*> (juceExtension (LV2_OPTIONS__interface));
    return juceOptions != nullptr ? juceOptions->get (inner, static_cast<LV2_Options_Option*> (options)) : LV2_OPTIONS_ERR_UNKNOWN;
}

std::uint32_t EditorShell::setOptions (const void* options)
{
    const auto* juceOptions = static_cast<const LV2_Options_Interface*> (juceExtension (LV2_OPTIONS__interface));
    return juceOptions != nullptr ? juceOptions->set (inner, static_cast<const LV2_Options_Option*> (options)) : LV2_OPTIONS_ERR_UNKNOWN;
}
} // namespace tonewell::au::lv2
