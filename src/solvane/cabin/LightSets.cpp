/*
 * Finds or builds the cabin lights one editor shows and decides where each ends up. A request
 * tries the process-wide cache first, then starts a pool job, whose result comes back to the
 * message thread, enters the cache and lands in the slot or aside. The cache holds weak
 * references, so a light lives only while a slot, an aside entry or another holder keeps it. The
 * pending flag of a set stops ask and prepare from starting a second build of it.
 */
#include "solvane/cabin/LightSets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace tonewell::solvane
{
namespace
{
using Key = std::pair<int, int>;

// Message thread only.
std::map<Key, std::weak_ptr<const CabinLight>>& cache()
{
    static std::map<Key, std::weak_ptr<const CabinLight>> map;
    return map;
}

Key keyOf (Light set, float scale)
{
    // Keyed in thousandths: 1.25 becomes 1250, so float noise around an eighth still finds the
    // same entry.
    return { set, (int) std::lround (scale * 1000.0f) };
}
} // namespace

float quantisedScale (float displayScale)
{
    if (! std::isfinite (displayScale))
        return 1.0f;
    // The small subtraction keeps a hair of float error from costing a whole step: 1.25 gives
    // 9.9999 and stays 1.25, while 1.3 gives 10.3999 and becomes 1.375.
    return std::clamp (std::ceil (displayScale * 8.0f - 1.0e-4f) / 8.0f, 0.25f, 2.0f);
}

bool sameScale (float a, float b)
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;
    const float d = std::fabs (a - b);
    return d <= 1.17549435e-38f || d <= 1.1920929e-7f * std::max (std::fabs (a), std::fabs (b));
}

LightSets::LightSets() : builder (buildLight), alive (std::make_shared<bool> (true))
{
}

LightSets::~LightSets()
{
    *alive = false;
    // The flag is cleared first, so a result already posted to the message thread finds it false
    // and does not touch the destroyed object.
    pool.removeAllJobs (true, 10000);
}

std::shared_ptr<const CabinLight> LightSets::cached (Light set, float scale)
{
    const auto it = cache().find (keyOf (set, scale));
    return it == cache().end() ? nullptr : it->second.lock();
}

std::shared_ptr<const CabinLight> LightSets::remember (Light set, float s, std::shared_ptr<const CabinLight> light)
{
    auto& entry = cache()[keyOf (set, s)];
    // Two builds of one key can finish one after the other; the first live light wins, so both
    // askers share one picture.
    if (auto live = entry.lock())
        return live;
    entry = light;
    return light;
}

void LightSets::setScale (float s)
{
    s = std::clamp (s, 0.25f, 2.0f);
    if (juce::approximatelyEqual (s, scale))
        return;
    scale = s;
    // A held light stays in its slot until the one at the new scale replaces it.
    for (Light set = 0; set < 3; ++set)
        if (slots[(size_t) set] != nullptr)
            ask (set);
}

void LightSets::ask (Light set)
{
    if (auto light = cached (set, scale))
    {
        slots[(size_t) set] = std::move (light);
        aside[(size_t) set].reset();
        return;
    }
    if (pending[(size_t) set])
    {
        // A light being prepared goes to the slot when it comes.
        wanted[(size_t) set] = true;
        return;
    }
    startJob (set, true);
}

void LightSets::prepare (Light set)
{
    if (pending[(size_t) set] || cached (set, scale) != nullptr)
        return;
    startJob (set, false);
}

void LightSets::startJob (Light set, bool toSlot)
{
    pending[(size_t) set] = true;
    wanted[(size_t) set] = toSlot;
    ++jobsStarted;
    auto flag = alive;
    const float s = scale;
    auto build = builder;
    pool.addJob ([this, set, s, flag, build] {
        auto light = build (set, s);
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm == nullptr || mm->hasStopMessageBeenSent())
            return;
        // wanted is read on arrival, not when the job starts, so an ask made during a prepare
        // still brings the light to the slot.
        juce::MessageManager::callAsync ([this, set, s, flag, light] {
            if (*flag)
                arrived (set, s, light, wanted[(size_t) set]);
        });
    });
}

void LightSets::arrived (Light set, float builtScale, std::shared_ptr<const CabinLight> light, bool toSlot)
{
    pending[(size_t) set] = false;
    wanted[(size_t) set] = false;
    light = remember (set, builtScale, std::move (light));
    if (! toSlot)
    {
        aside[(size_t) set] = std::move (light);
        return;
    }
    // If the scale moved during the build, ask starts over for the current one; pending is already
    // cleared, so it may start a job.
    if (juce::approximatelyEqual (builtScale, scale))
    {
        slots[(size_t) set] = light;
        aside[(size_t) set].reset();
    }
    else
        ask (set);
    if (ready)
        ready();
}

const CabinLight* LightSets::obtain (Light set, bool build)
{
    auto& slot = slots[(size_t) set];
    if (slot != nullptr && sameScale (slot->scale, scale))
        return slot.get();
    if (auto light = cached (set, scale))
    {
        slot = std::move (light);
        aside[(size_t) set].reset();
        return slot.get();
    }
    // Without build the result may be null or a light at an earlier scale.
    if (! build)
    {
        ask (set);
        return slot.get();
    }
    slot = remember (set, scale, builder (set, scale));
    aside[(size_t) set].reset();
    return slot.get();
}

void LightSets::keepOnly (std::initializer_list<Light> sets)
{
    for (Light set = 0; set < 3; ++set)
        if (std::find (sets.begin(), sets.end(), set) == sets.end())
        {
            slots[(size_t) set].reset();
            aside[(size_t) set].reset();
        }
}

bool LightSets::holdsAny() const
{
    return std::any_of (slots.begin(), slots.end(), [] (const auto& s) { return s != nullptr; });
}

void LightBlend::clear()
{
    mixed = {};
    shown = {};
    mixed.scale = shown.scale = 0.0f;
    mixedAmount = flashAmount = -1;
    base = other = flashLight = nullptr;
}
} // namespace tonewell::solvane
