#include "appkit/OpenExternally.h"

namespace vardo::appkit
{
bool openExternally (const juce::String& target, const juce::String& opener)
{
    if (target.isEmpty() || opener.isEmpty())
        return false;
    // The opener returns at once (it hands the target to the file manager); the pipes are
    // closed when the process object goes.
    juce::ChildProcess process;
    return process.start (juce::StringArray { opener, target }, 0);
}
} // namespace vardo::appkit
