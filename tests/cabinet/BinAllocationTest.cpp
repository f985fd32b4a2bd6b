// A bin of the cabinet model allocates nothing once its thread's scratch storage has been
// sized by the first bin: a render evaluates thousands of bins on every thread, and a
// trip to the allocator per bin makes the threads queue on its locks.
#include "cabinet/BinContext.h"
#include "cabinet/BuiltInTables.h"
#include "cabinet/CabRender.h"
#include "cabinet/ConePhases.h"
#include "cabinet/DescriptionTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace
{
thread_local bool counting = false;
thread_local size_t allocations = 0;
} // namespace

void* operator new (std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace cabir::synth
{
namespace
{
struct Case
{
    const char* box;
    int32_t back;
};

Cab factoryCab (const Case& c)
{
    Shot shot;
    shot.micX = 0.3;
    shot.micDistanceM = 0.05;
    shot.back = c.back;
    return assembleCab (tableForBox (c.box), c.box, shot);
}

Cab roomCab()
{
    const std::string text = "[b cap]\ndriver_xy = 0/0\nbaffle = 0.5, 0.5, 0.3\nlength_ms = 100\nfloor_reflection = 0.9\n"
                             "[room-studio]\nroom_width_m = 4\nroom_length_m = 5\nroom_height_m = 3\nroom_back_m = 1\n";
    Shot shot;
    shot.micDistanceM = 0.05;
    shot.room = "studio";
    shot.back = 2; // open, so the back wave's room images run too
    static const Table table = parseTable (text);
    return assembleCab (table, "b", shot);
}

// Walks the bins upwards as a render thread does and counts the allocations after the first.
size_t allocationsAfterFirstBin (const Cab& cab)
{
    const size_t n = 8192;
    auto context = prepareContext (cab, n);
    ConePhases phases (context);
    BinScratch scratch;
    phases.moveTo (1);
    evaluateBin (context, phases, scratch, 1);
    allocations = 0;
    counting = true;
    for (size_t k = 2; k <= n / 2; ++k)
    {
        phases.moveTo (k);
        evaluateBin (context, phases, scratch, k);
    }
    counting = false;
    return allocations;
}
} // namespace

TEST (CabBinScratch, BinsAfterTheFirstAllocateNothing)
{
    const Case cases[] = {
        { "4x12-closed", -1 }, // sealed, four drivers with cone modes
        { "2x12-open", -1 },   // open back with its wall
        { "4x12-closed", 1 },  // ported
        { "4x12-closed", 3 },  // half back
        { "8x10-classic", -1 }, // bass, horn
    };
    for (const auto& c : cases)
        EXPECT_EQ (allocationsAfterFirstBin (factoryCab (c)), 0u) << c.box << " back " << c.back;
    EXPECT_EQ (allocationsAfterFirstBin (roomCab()), 0u) << "a box in a room";
}
} // namespace cabir::synth
