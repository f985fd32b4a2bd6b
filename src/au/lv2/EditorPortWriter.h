#pragma once

#include "au/lv2/ParameterPorts.h"

#include <lv2/ui/ui.h>

#include <vector>

namespace tonewell::au::lv2
{
// Tells the host, through the UI's port writes, the values the user sets in the plug-in's
// own editor: an LV2 plug-in cannot change its input ports itself. A value that came from
// the host is not sent back. UI thread only.
class EditorPortWriter final
{
public:
    EditorPortWriter (const ParameterPorts& ports, LV2UI_Write_Function write, LV2UI_Controller controller);

    // Writes each parameter the editor moved away from the host's value (the host's idle call).
    void writeEditorChanges();

private:
    const ParameterPorts& ports;
    const LV2UI_Write_Function write;
    const LV2UI_Controller controller;
    std::vector<float> written; // last value written per port, until the host's value catches up
};
} // namespace tonewell::au::lv2
