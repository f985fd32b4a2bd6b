#pragma once

#include "au/lv2/EditorPortWriter.h"

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

namespace tonewell::au::lv2
{
class PluginShell;

// One LV2 UI instance: JUCE's editor UI inside, given JUCE's own plug-in instance where
// the host offers ours, and the writer that tells the host the values the user sets in
// the editor. UI thread only.
class EditorShell final
{
public:
    // Null when the host gives no instance access or JUCE's UI refuses the host.
    static EditorShell* create (const LV2UI_Descriptor& juceDescriptor, const char* pluginUri, const char* bundlePath,
                                LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                                const LV2_Feature* const* features);
    ~EditorShell();

    void portEvent (std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
    int idle();
    int resize (int width, int height);
    std::uint32_t getOptions (void* options);
    std::uint32_t setOptions (const void* options);

private:
    EditorShell (const LV2UI_Descriptor& juceDescriptor, LV2UI_Handle juceUi, const PluginShell& plugin,
                 LV2UI_Write_Function write, LV2UI_Controller controller);
    const void* juceExtension (const char* uri) const;

    const LV2UI_Descriptor& descriptor;
    const LV2UI_Handle inner;
    EditorPortWriter writer;
};
} // namespace tonewell::au::lv2
