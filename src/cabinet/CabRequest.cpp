#include "cabinet/CabRequest.h"

#include <exception>
#include <new>

namespace cabir::synth
{
bool hasImage (const BuiltIr& result)
{
    return result.wav != nullptr && ! result.wav->empty();
}

std::optional<SynthResult> runSynthRequest (const SynthRequest& request, const std::atomic<int>& newestGeneration,
                                            RenderMemory& memory)
{
    auto stillNewest = [&] { return newestGeneration.load (std::memory_order_acquire) == request.generation; };
    if (! stillNewest())
        return std::nullopt;
    try
    {
        // Builds of one processor take turns; a request overtaken while it waited skips too.
        auto built = memory.buildIfWanted (request.state, request.live, stillNewest);
        if (! built.has_value())
            return std::nullopt;
        return SynthResult { request.generation, request.live, request.state, std::move (*built) };
    }
    catch (const std::exception&)
    {
        // Out of memory or a failed render thread: the previous cabinet keeps playing.
        return std::nullopt;
    }
}

SynthHandBack synthHandBack (const SynthResult& result, int newestGeneration, int installedGeneration)
{
    if (! hasImage (result.ir))
        return SynthHandBack::drop;
    if (result.live)
        return result.generation > installedGeneration ? SynthHandBack::installLive : SynthHandBack::drop;
    return result.generation == newestGeneration ? SynthHandBack::adopt : SynthHandBack::drop;
}

std::string liveIrName (int generation)
{
    return "live:" + std::to_string (generation);
}

std::optional<BuiltIr> runDrawnRequest (const DrawnRequest& request, IrCache& cache, RenderMemory& memory)
{
    auto found = cache.find (request.name);
    if (hasImage (found))
        return found;
    try
    {
        const auto built = memory.build (request.state, false);
        if (! hasImage (built))
            return built;
        return cache.store (request.name, built);
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

bool shouldAdoptDrawn (const BuiltIr& result, const std::string& cabIrUser, bool registryHoldsUserKey,
                       const std::string& cabIrFrom, const std::string& name)
{
    if (! hasImage (result))
        return false;
    if (! cabIrUser.empty() && registryHoldsUserKey)
        return false;
    return cabIrFrom == name;
}
} // namespace cabir::synth
