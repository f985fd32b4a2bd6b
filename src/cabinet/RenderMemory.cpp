#include "cabinet/RenderMemory.h"

namespace cabir::synth
{
BuiltIr RenderMemory::build (const State& state, bool live)
{
    const std::lock_guard<std::mutex> hold (lock);
    if (renderer == nullptr)
        renderer = std::make_unique<PairRenderer>();
    return buildIr (*renderer, state, live);
}

std::optional<BuiltIr> RenderMemory::buildIfWanted (const State& state, bool live, const std::function<bool()>& wanted)
{
    const std::lock_guard<std::mutex> hold (lock);
    if (! wanted())
        return std::nullopt;
    if (renderer == nullptr)
        renderer = std::make_unique<PairRenderer>();
    return buildIr (*renderer, state, live);
}

void RenderMemory::release()
{
    const std::lock_guard<std::mutex> hold (lock);
    renderer.reset();
}

size_t RenderMemory::renderCount()
{
    const std::lock_guard<std::mutex> hold (lock);
    return renderer == nullptr ? 0 : renderer->slotA.renders + renderer->slotB.renders;
}
} // namespace cabir::synth
