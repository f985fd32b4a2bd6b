#pragma once

#include "solvane/cabin/CabinLight.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

namespace tonewell::solvane
{
// The cabin lights one editor holds: at most one per set, built on its own thread pool at
// the display's scale and shared process-wide through a cache of weak references keyed by
// set and scale, so a second editor at the same scale builds nothing.
//
// Threads: everything here runs on the message thread except the builds, which get the set
// and the scale by value and come back through MessageManager::callAsync under `alive`.
class LightSets
{
public:
    LightSets();
    ~LightSets();

    // Called on the message thread after every arrival of a built light.
    std::function<void()> ready;
    // The builder; buildLight unless a test replaces it. Runs on the pool.
    std::function<std::shared_ptr<const CabinLight> (Light, float)> builder;

    float scale = 2.0f;
    std::array<std::shared_ptr<const CabinLight>, 3> slots;
    std::array<bool, 3> pending {};
    // Lights prepare built, held out of the slots until a slot takes them.
    std::array<std::shared_ptr<const CabinLight>, 3> aside;
    // A pending build's light goes to its slot (else aside) when it comes.
    std::array<bool, 3> wanted {};
    std::shared_ptr<bool> alive;
    juce::ThreadPool pool;

    // Limits s to 0.25..2; when it changed, asks again for every set held.
    void setScale (float s);
    // The cache's light, else one job on the pool unless one is pending.
    void ask (Light set);
    // Builds the set's light at the current scale on the pool and keeps it aside, not in
    // its slot, so that a later ask or obtain finds it made. Does nothing when the cache
    // holds it or a build of the set is pending.
    void prepare (Light set);
    // The held light at the current scale, else the cache's, else (build) built here or
    // (no build) asked for, returning what the slot holds meanwhile.
    const CabinLight* obtain (Light set, bool build);
    // Drops every slot the list does not name.
    void keepOnly (std::initializer_list<Light> sets);
    bool holdsAny() const;
    // Jobs started since construction (for tests and the tour).
    int jobsStarted = 0;

    // The process-wide cache's live light for (set, scale), or null.
    static std::shared_ptr<const CabinLight> cached (Light set, float scale);

private:
    void arrived (Light set, float builtScale, std::shared_ptr<const CabinLight> light, bool toSlot);
    void startJob (Light set, bool toSlot);
    static std::shared_ptr<const CabinLight> remember (Light set, float scale, std::shared_ptr<const CabinLight> light);
};

// The cache of the composed light: the set-0 / set-1 blend and that blend with the flash.
struct LightBlend
{
    int mixedAmount = -1, flashAmount = -1;
    const CabinLight* base = nullptr;
    const CabinLight* other = nullptr;
    const CabinLight* flashLight = nullptr;
    CabinLight mixed, shown;

    void clear();
};

// Quantises a display scale to 1/8 (rounding up), limited to 0.25..2.
float quantisedScale (float displayScale);
// Two scales equal in the float sense (NaN equals nothing).
bool sameScale (float a, float b);
} // namespace tonewell::solvane
