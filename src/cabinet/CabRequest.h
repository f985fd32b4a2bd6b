#pragma once

#include "cabinet/IrBuilder.h"
#include "cabinet/IrCache.h"
#include "cabinet/RenderMemory.h"
#include "cabinet/State.h"

#include <atomic>
#include <optional>
#include <string>

// The work of the processor's cabinet requests, without the thread pool and the message
// thread: the processor runs these jobs on its cabinet pool and hands the results back on
// the message thread, where the hand-back decisions below say what to do with them.
namespace cabir::synth
{
// A cabinet the user picks (live false) or previews while browsing (live true).
struct SynthRequest
{
    int generation = 0; // taken from the processor's request counter
    State state;
    bool live = false;
};

struct SynthResult
{
    int generation = 0;
    bool live = false;
    State state;
    BuiltIr ir;
};

// The pool job: builds unless a newer request was made before it started or while it
// waited for the processor's render memory; nothing when it was superseded or the build
// failed.
std::optional<SynthResult> runSynthRequest (const SynthRequest& request, const std::atomic<int>& newestGeneration,
                                            RenderMemory& memory);

enum class SynthHandBack
{
    drop,        // superseded, or no image
    installLive, // load into the convolver now, named liveIrName; the state is not touched
    adopt,       // store among the user responses and point the state at it
};

// A live result is installed when it is newer than the last installed one; an ordinary
// result is adopted only while it is still the newest request.
SynthHandBack synthHandBack (const SynthResult& result, int newestGeneration, int installedGeneration);

// The current-response name of a live preview: "live:" and the generation.
std::string liveIrName (int generation);

// A cabinet a restored state names by its cab TOML text (the name).
struct DrawnRequest
{
    State state;
    std::string name;
};

// The pool job: the cached build of the name, or a new ordinary build stored in the
// cache; nothing when the build failed.
std::optional<BuiltIr> runDrawnRequest (const DrawnRequest& request, IrCache& cache, RenderMemory& memory);

// Whether the restored cabinet is adopted at hand-back: the state must still name this
// text and must not point at a stored response. A "cab_ir_user" key the registry does
// not hold counts as no response, so the cabinet comes back.
bool shouldAdoptDrawn (const BuiltIr& result, const std::string& cabIrUser, bool registryHoldsUserKey,
                       const std::string& cabIrFrom, const std::string& name);

bool hasImage (const BuiltIr& result);
} // namespace cabir::synth
