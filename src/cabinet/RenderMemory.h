#pragma once

#include "cabinet/IrBuilder.h"
#include "cabinet/RenderShare.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace cabir::synth
{
// A processor's render memory with the lock that keeps its cabinet builds one at a time:
// two builds on the same slots would read a response while the other replaces it. The
// renderer is created by the first build and lives until release() or destruction.
// Given a share, its final builds go through it: a cabinet another memory of the process
// built, is building or kept on disk is taken from there instead of rendered again. Live
// previews are always rendered here: they are many, brief and the editor's own.
class RenderMemory
{
public:
    explicit RenderMemory (RenderShare* share = nullptr);

    // Builds the state's impulse response (thread-safe; concurrent calls wait their turn).
    BuiltIr build (const State& state, bool live);

    // The same, but only when still wanted once its turn has come: a request superseded
    // while it waited gives nothing instead of holding up the newer ones.
    std::optional<BuiltIr> buildIfWanted (const State& state, bool live, const std::function<bool()>& wanted);

    // Frees the renderer; waits for a running build.
    void release();

    // Gives up every build, running or to come (any thread, no wait): a running one stops
    // within a few bins and gives nothing. For the owner's teardown, before release().
    void abandon() noexcept;

    // Renders made so far by the two slots (for tests and diagnostics).
    size_t renderCount();

private:
    std::mutex lock;
    std::unique_ptr<PairRenderer> renderer;
    std::atomic<bool> abandoned { false };
    RenderShare* const share;

    // The build (the lock held): nothing once abandoned.
    std::optional<BuiltIr> buildHeld (const State& state, bool live);
    // The build on this memory's own renderer (the lock held).
    std::optional<BuiltIr> renderHere (const State& state, bool live);
};
} // namespace cabir::synth
