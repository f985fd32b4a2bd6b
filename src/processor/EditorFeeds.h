#pragma once

#include "processor/feeds/AmbienceFeed.h"
#include "processor/feeds/AmpFeed.h"
#include "processor/feeds/CabinetTaps.h"
#include "processor/feeds/DemoLoopFeed.h"
#include "processor/feeds/EffectTraces.h"
#include "processor/feeds/LevelsFeed.h"
#include "processor/feeds/TunerFeed.h"

namespace tonewell
{
// Everything an editor may read of the running chain, and the few switches it sets for the
// audio thread, gathered from the feeds in processor/feeds: each feed says who writes it,
// who reads it and on which thread. A panel that reads one feed takes that feed alone.
// Nothing here blocks or allocates on the audio thread.
class EditorFeeds : public LevelsFeed,
                    public AmpFeed,
                    public EffectTraces,
                    public AmbienceFeed,
                    public CabinetTaps,
                    public TunerFeed,
                    public DemoLoopFeed
{
public:
    using DspReport = tonewell::DspReport;
    using AmpMonitor = dsp::AmpMonitor;
    using SpectrumTap = vardo::analysis::RollingSpectrumTapT<14>;

    ~EditorFeeds() override = default;
};
} // namespace tonewell
