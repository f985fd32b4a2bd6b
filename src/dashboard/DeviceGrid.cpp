#include "dashboard/DeviceGrid.h"

namespace tonewell::brasslark
{
namespace
{
// The renderer keeps its state stack to itself; a member pointer formed through a derived
// class reads it without touching JUCE's sources.
struct StateReader : juce::LowLevelGraphicsSoftwareRenderer
{
    static constexpr auto states = &StateReader::stack;
};
} // namespace

std::optional<DeviceGrid> deviceGridOf (juce::Graphics& g)
{
    auto* software = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (software == nullptr)
        return std::nullopt;
    const auto& state = *(software->*StateReader::states);
    return DeviceGrid { state.transform.getTransform(), state.interpolationQuality, state.fillType.colour.getAlpha() };
}
} // namespace tonewell::brasslark
