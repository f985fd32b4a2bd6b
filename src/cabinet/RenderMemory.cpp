/*
 * Serialises one owner's cabinet builds and lets them be abandoned from another thread. Both build
 * calls take the lock and go through buildHeld(), which renders here or asks the share, whose
 * callback comes back to renderHere() with the lock still held. The abandoned flag is never
 * cleared, so a memory given up stays that way.
 */
#include "cabinet/RenderMemory.h"

#include "cabinet/BuildKey.h"

namespace cabir::synth
{
RenderMemory::RenderMemory (RenderShare* shareToUse) : share (shareToUse)
{
}

BuiltIr RenderMemory::build (const State& state, bool live)
{
    const std::lock_guard<std::mutex> hold (lock);
    // An abandoned build becomes an empty BuiltIr here, whereas buildIfWanted() reports it as no
    // value.
    return buildHeld (state, live).value_or (BuiltIr {});
}

std::optional<BuiltIr> RenderMemory::buildIfWanted (const State& state, bool live, const std::function<bool()>& wanted)
{
    const std::lock_guard<std::mutex> hold (lock);
    if (! wanted())
        return std::nullopt;
    return buildHeld (state, live);
}

std::optional<BuiltIr> RenderMemory::buildHeld (const State& state, bool live)
{
    if (abandoned.load())
        return std::nullopt;
    if (share == nullptr || live)
        return renderHere (state, live);
    return share->obtain (finalBuildKey (state), abandoned, [this, &state] { return renderHere (state, false); });
}

std::optional<BuiltIr> RenderMemory::renderHere (const State& state, bool live)
{
    if (renderer == nullptr)
    {
        renderer = std::make_unique<PairRenderer>();
        // The renderer polls this memory's own flag, which outlives it as a member of the same
        // object.
        renderer->stop = &abandoned;
    }
    auto built = buildIr (*renderer, state, live);
    // A build cut short holds zeros where its renders stopped.
    if (abandoned.load())
        return std::nullopt;
    return built;
}

void RenderMemory::abandon() noexcept
{
    abandoned.store (true);
    // A build waiting on another memory's gives up too.
    if (share != nullptr)
        share->wake();
}

void RenderMemory::release()
{
    const std::lock_guard<std::mutex> hold (lock);
    renderer.reset();
}

size_t RenderMemory::renderCount()
{
    const std::lock_guard<std::mutex> hold (lock);
    // The counts live in the renderer, so release() starts them again from 0.
    return renderer == nullptr ? 0 : renderer->slotA.renders + renderer->slotB.renders;
}
} // namespace cabir::synth
