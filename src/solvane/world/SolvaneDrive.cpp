/*
 * Turns the host's calls into settings in a shared control block and in the view, and forwards
 * drawing to an optional scene. Controls such as gear, steer and hold are stored in the block;
 * step then hands the block to the view together with the scene's last GPU time. Without a scene
 * the view is still stepped, while the drawing calls do nothing or return false, zero or -1.
 */
#include "solvane/world/SolvaneDrive.h"

#include "solvane/world/CraftDescription.h"
#include "solvane/world/CraftMesh.h"

#include "appkit/EnvironmentText.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
namespace
{
bool environmentIs (const char* name, const char* exactly)
{
    return vardo::appkit::environmentText (name) == exactly;
}

// Each kind's description is adopted only when its mesh parses: a craft that cannot be drawn
// has no business avoiding anything. The mesh itself is read again by the scene.
void loadCraft (const SolvaneView::Options& art, CraftTraffic& traffic)
{
    if (! art.bytes || ! art.text)
        return;
    // A kind whose mesh fails to parse is skipped and the loop goes on, so one bad file does not
    // cost the other craft their descriptions.
    for (int kind = 0; kind < craftKindCount; ++kind)
    {
        const auto bytes = art.bytes (craftAssetPath (kind, ".mesh"));
        if (! readCraftMesh (bytes.data(), bytes.data() + bytes.size()).ok)
            continue;
        const std::string text = art.text (craftAssetPath (kind, ".txt"));
        traffic.adopt ((unsigned) kind, readCraftDescription (text.data(), text.size()));
    }
}
} // namespace

SolvaneDrive::SolvaneDrive (SolvaneView::Options art, const SceneMaker& makeScene)
{
    // The craft must load before art is moved into the scene maker below. The two environment
    // switches are also set by then, so the maker receives a view that already holds them.
    loadCraft (art, view.traffic);
    view.seaLodFine = environmentIs ("SOLVANE_SEALOD", "fine");
    view.craftInterleaved = environmentIs ("SOLVANE_CRAFT_INTERLEAVED", "1");
    if (makeScene)
        scene = makeScene (view, block, std::move (art));
    block.storm = 0;
}

// The scene goes first: it holds pointers into the view.
SolvaneDrive::~SolvaneDrive()
{
    scene.reset();
}

void SolvaneDrive::setGear (int gear)
{
    // Anything below gear 2 counts as the storm gear, zero and negatives included. The block and
    // the view's target are set together so that they agree.
    block.storm = gear < 2 ? 1 : 0;
    view.stormTarget = block.storm;
}

void SolvaneDrive::setSteer (float steer)
{
    // NaN is passed on as it is instead of being clamped; finite values and infinities end up
    // within -1..1.
    block.steer = std::isnan (steer) ? steer : std::clamp (steer, -1.0f, 1.0f);
}

void SolvaneDrive::setHold (bool parked)
{
    block.parked = parked;
}

void SolvaneDrive::hear (float level, float)
{
    // A level that is not a number would stall the loudness follower for good: ignored.
    if (block.listening && std::isfinite (level))
        view.inputPeak = std::max (std::fabs (level), view.inputPeak);
}

void SolvaneDrive::setLit (bool listening)
{
    block.listening = listening;
}

void SolvaneDrive::step (double dt)
{
    // -1 tells the view that there is no scene to give a GPU time.
    const double gpu = scene ? (double) scene->lastGpuMilliseconds() : -1.0;
    view.step (dt, block, gpu);
}

void SolvaneDrive::settle (int gear, bool)
{
    // The gear goes first, so the view settles with the storm value of the new gear already in the
    // block.
    setGear (gear);
    view.settle (block);
}

float SolvaneDrive::pace() const
{
    return (float) view.speed;
}

bool SolvaneDrive::buildGl()
{
    return scene != nullptr && scene->build();
}

std::string SolvaneDrive::glError() const
{
    return scene ? scene->error() : noScene;
}

void SolvaneDrive::releaseGl()
{
    if (scene)
        scene->release();
}

void SolvaneDrive::render (int width, int height, unsigned target, int x, int y, float scale)
{
    // The flag is read and cleared before the scene check, so one settle reaches at most one
    // render, and without a scene it is dropped instead of waiting.
    const bool settled = block.settled;
    block.settled = false;
    if (scene)
        scene->render (width, height, target, x, y, scale, settled);
}

bool SolvaneDrive::showLast (int width, int height, unsigned target, int x, int y)
{
    return scene != nullptr && scene->showLast (width, height, target, x, y);
}

void SolvaneDrive::abandonFrames()
{
    if (scene)
        scene->abandon();
}

float SolvaneDrive::frameMs() const
{
    return scene ? scene->gpuMilliseconds() : -1.0f;
}

bool SolvaneDrive::readPixels (std::vector<uint8_t>& rgba, int& width, int& height)
{
    return scene != nullptr && scene->readPixels (rgba, width, height);
}

int SolvaneDrive::viewWidth() const
{
    return scene ? scene->width() : 0;
}

int SolvaneDrive::viewHeight() const
{
    return scene ? scene->height() : 0;
}

void SolvaneDrive::setDraws (int draws)
{
    // The limited count is kept even without a scene, so samples() still reports it: 0 gives 1 and
    // 20 gives 9.
    sampleCount = std::clamp (draws, 1, 9);
    if (scene)
        scene->setSamples (sampleCount);
}

bool SolvaneDrive::cue() const
{
    return scene != nullptr && scene->isReady();
}

void SolvaneDrive::setLive (bool live)
{
    if (scene)
        scene->setLiveFrame (live);
}

std::unique_ptr<brasslark::Drive> makeSolvaneDrive (SolvaneView::Options art, const SceneMaker& makeScene)
{
    return std::make_unique<SolvaneDrive> (std::move (art), makeScene);
}
} // namespace tonewell::solvane
