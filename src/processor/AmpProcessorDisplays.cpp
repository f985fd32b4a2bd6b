// Whether the display-only work runs, and its fresh start when watching begins.
#include "processor/AmpProcessor.h"

namespace tonewell
{
bool AmpProcessor::displaysWatched() const noexcept
{
    const bool inPluginWrapper = wrapperType != wrapperType_Undefined && wrapperType != wrapperType_Standalone;
    return ! inPluginWrapper || displayWatch.watched();
}

void AmpProcessor::keepDisplaysFed (bool on)
{
    if (on && displaysKeptFed == nullptr)
        displaysKeptFed = displayWatch.hold();
    else if (! on)
        displaysKeptFed.reset();
}

bool AmpProcessor::feedDisplays() noexcept
{
    const bool watched = displaysWatched();
    if (watched && ! displaysFed)
    {
        // What the feeds held was left from before nobody watched: an editor opening now
        // starts from rest instead of showing it.
        meters.rest();
        dspReport.restart();
        ampMonitor.restart();
        hostLoad.store (0.0f, std::memory_order_relaxed);
    }
    displaysFed = watched;
    return watched;
}
} // namespace tonewell
