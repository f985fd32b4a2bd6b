// Kept apart from the cabin's own sources: the world's GL scene has classes of its own that
// share names with the cabin's painters.
#include "solvane/cabin/SolvaneWorld.h"

#if TONEWELL_SOLVANE_WORLD
#include "solvane/world/ShippedArt.h"
#include "solvane/world/SolvaneDrive.h"
#include "solvane/world/SolvaneGlScene.h"
#endif

namespace tonewell::solvane
{
brasslark::WorldFactory& worldFactory()
{
#if TONEWELL_SOLVANE_WORLD
    static brasslark::WorldFactory factory = [] { return makeSolvaneDrive (shippedArt(), glSceneMaker (settledBurstFromEnvironment())); };
#else
    static brasslark::WorldFactory factory;
#endif
    return factory;
}
} // namespace tonewell::solvane
