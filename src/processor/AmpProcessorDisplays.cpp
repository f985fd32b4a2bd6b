// Whether the display-only work runs: always outside a plug-in wrapper, else while watched.
#include "processor/AmpProcessor.h"

namespace tonewell
{
bool AmpProcessor::displaysWatched() const noexcept
{
    return ! runsInPluginWrapper() || displayWatch.watched();
}

void AmpProcessor::keepDisplaysFed (bool on)
{
    if (on && displaysKeptFed == nullptr)
        displaysKeptFed = displayWatch.hold();
    else if (! on)
        displaysKeptFed.reset();
}
} // namespace tonewell
