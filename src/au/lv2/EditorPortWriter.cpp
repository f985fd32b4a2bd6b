#include "au/lv2/EditorPortWriter.h"

#include <cmath>
#include <limits>

namespace tonewell::au::lv2
{
EditorPortWriter::EditorPortWriter (const ParameterPorts& portsIn, LV2UI_Write_Function writeIn, LV2UI_Controller controllerIn)
    : ports (portsIn),
      write (writeIn),
      controller (controllerIn),
      written (portsIn.size(), std::numeric_limits<float>::quiet_NaN())
{
}

void EditorPortWriter::writeEditorChanges()
{
    if (write == nullptr)
        return;
    for (size_t port = 0; port < ports.size(); ++port)
    {
        // Until a block has read the host's values, the plug-in's may still be on their way
        // in from a restore: none is sent before.
        if (std::isnan (ports.hostValue (port)))
            continue;
        if (ports.followsHost (port))
        {
            // In step with the host: a later move back to the last written value is news again.
            written[port] = std::numeric_limits<float>::quiet_NaN();
            continue;
        }
        const float value = ports.parameterValue (port);
        if (value == written[port])
            continue;
        written[port] = value;
        write (controller, ports.portIndex (port), sizeof (float), 0, &value);
    }
}
} // namespace tonewell::au::lv2
