#include "panels/CabinetSketch.h"

#include "cabinet/BassCatalog.h"

#include <algorithm>

namespace tonewell
{
CabinetSketch::~CabinetSketch() = default;

juce::Rectangle<float> CabinetSketch::cabinetBounds() const
{
    const auto& kinds = cabir::currentCatalog().kinds;
    if (kindIndex < 0 || kindIndex >= (int32_t) kinds.size())
        return {};
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const float hm = std::max (h - 14.0f, 0.0f);
    // Every kind at one metres-to-pixels scale: the largest box of the catalogue fills half
    // the width or the height between the top band and the bottom margin, and stays right
    // of the words under it.
    const auto& kind = kinds[(size_t) kindIndex];
    const auto [maxW, maxH] = cabir::BassCatalog::maxBoxSize();
    const float h1 = std::max (hm - 8.0f, 0.0f);
    const float room = std::max (w - 28.0f - clearLeft, 0.0f);
    const float s = std::min ({ 0.5f * w / maxW, h1 / maxH, room / maxW });
    const float sw = s * kind.width, sh = s * kind.height;
    return { w - 28.0f - sw, 14.0f + h1 - sh, sw, sh };
}

void CabinetSketch::paint (juce::Graphics& g)
{
    cabir::CabPicker::useHostLook();
    cabir::CabPicker::Drawn drawn (g);
    g.beginTransparencyLayer (0.85f);
    if (const auto box = cabinetBounds(); ! box.isEmpty())
        cabir::CabPicker::paintSpeakers (drawn, cabir::currentCatalog().kinds[(size_t) kindIndex], setup, box.getX(), box.getY(),
                                         box.getWidth(), box.getHeight(), 10.0f);
    g.endTransparencyLayer();
}
} // namespace tonewell
