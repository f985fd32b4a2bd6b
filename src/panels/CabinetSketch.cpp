#include "panels/CabinetSketch.h"

#include "cabinet/BassCatalog.h"

#include <algorithm>

namespace tonewell
{
CabinetSketch::~CabinetSketch() = default;

void CabinetSketch::paint (juce::Graphics& g)
{
    cabir::CabPicker::useHostLook();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const float hm = std::max (h - 14.0f, 0.0f);
    cabir::CabPicker::Drawn drawn (g);

    // Every kind at one metres-to-pixels scale: the largest box of the catalogue fills half
    // the width or the height between the top band and the bottom margin.
    const auto& kinds = cabir::currentCatalog().kinds;
    g.beginTransparencyLayer (0.85f);
    if (kindIndex >= 0 && kindIndex < (int32_t) kinds.size())
    {
        const auto& kind = kinds[(size_t) kindIndex];
        const auto [maxW, maxH] = cabir::BassCatalog::maxBoxSize();
        const float h1 = std::max (hm - 8.0f, 0.0f);
        const float s = std::min (0.5f * w / maxW, h1 / maxH);
        const float sw = s * kind.width, sh = s * kind.height;
        cabir::CabPicker::paintSpeakers (drawn, kind, setup, w - 28.0f - sw, 14.0f + h1 - sh, sw, sh, 10.0f);
    }
    g.endTransparencyLayer();
}
} // namespace tonewell
