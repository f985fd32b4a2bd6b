#include "devices/RigPlayer.h"

#include "devices/BandDesign.h"

// The player's tone sections: band banks handed to the audio path, the placed curve
// filters before and after the device, and the parallel tone path of the first blend.
namespace vardo::rigplayer
{
void RigPlayer::rebuildSection (const Section& section)
{
    if (isFrequencyPointsSection (section))
    {
        // Band ranges of either bank may take their frequency from it.
        rebuildBands (0);
        rebuildBands (1);
        return;
    }
    const int bank = bankOf (section);
    if (bank < 0)
        return;
    if (isBandRangeSection (section) || isBandSetSection (section))
        rebuildBands (bank);
    else
        rebuildPlacedEq (bank);
}

void RigPlayer::rebuildBands (int bank)
{
    auto bands = designBankBands (effectiveSections(), sectionValues, bank, hostRate);
    designedBands[bank] = std::move (bands.designed);
    droppedBands = bands.dropped;
    handOverBandSet (bank, bands.set);
}

void RigPlayer::rebuildPlacedEq (int bank)
{
    placedCurves[bank] = placedCurve (effectiveSections(), sectionValues, bank, playerGrid);
    placedFirs[bank] = placedCurves[bank].empty() ? std::vector<float> {}
                                                  : designMinimumPhaseFir (placedCurves[bank], playerGrid, hostRate);
    // A flat result switches the convolver off rather than loading an identity filter.
    const bool load = ! placedFirs[bank].empty() && prepared;
    if (load)
        toneConvolvers[(size_t) bank].load (placedFirs[bank].data(), (int) placedFirs[bank].size(), hostRate);
    placedFirOff[bank].store (! load, std::memory_order_relaxed);
}

void RigPlayer::rebuildTone()
{
    parallelFir.clear();
    bool loaded = false;
    if (! rig.blends.empty())
    {
        const auto& blend = rig.blends.front();
        parallelFir = designMinimumPhaseFir (blendDryCurve (blend), gridFrequencies (blend.grid), hostRate);
        if (! parallelFir.empty() && prepared)
        {
            toneConvolvers[2].load (parallelFir.data(), (int) parallelFir.size(), hostRate);
            loaded = true;
        }
    }
    parallelFirOff.store (! loaded, std::memory_order_relaxed);
    recomputeParallelGains();
    parallelOn.store (! rig.blends.empty(), std::memory_order_relaxed);
}

void RigPlayer::rebuildToneSections()
{
    rebuildPlacedEq (0);
    rebuildBands (0);
    rebuildPlacedEq (1);
    rebuildBands (1);
    rebuildTone();
}

std::pair<double, double> RigPlayer::blendGains (const Blend& blend, const std::string& valueText) const
{
    return blend.gainsAt (valueText);
}
} // namespace vardo::rigplayer
