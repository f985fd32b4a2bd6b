/*
 * Passes control inputs to the simulated world and GL calls to the optional rendering. Without a
 * rendering, buildGl still prepares the world but reports failure, and the other GL calls do
 * nothing or return fallback values. The world member is constructed before the rendering made
 * from it and destroyed after it.
 */
#include "worlds/titan/TitanDrive.h"

#include <algorithm>
#include <cmath>

namespace tonewell::copperwren
{
TitanDrive::TitanDrive (int gearCount, const RenderingMaker& makeRendering) : world (gearCount)
{
    if (makeRendering)
        rendering = makeRendering (world);
}

TitanDrive::~TitanDrive() = default;

void TitanDrive::setSteer (float steer)
{
    world.steer = std::clamp (steer, -1.0f, 1.0f);
}

void TitanDrive::setLights (bool left, bool right)
{
    world.lightLeft = left;
    world.lightRight = right;
}

void TitanDrive::hear (float level, float attack)
{
    // Only maxima are kept, so a quiet call cannot overwrite a loud one: levels 0.2 and then -0.6
    // leave 0.6.
    world.heardPeak = std::max (std::fabs (level), world.heardPeak);
    world.heardRatio = std::max (attack, world.heardRatio);
}

void TitanDrive::placeAt (double x, double z, double heading)
{
    world.build();
    world.restart (x, z, heading);
}

void TitanDrive::setClock (double t, double odometer)
{
    world.build();
    // The new time is in place before restart runs; the odometer is written afterwards so the
    // requested value stands whatever restart sets.
    world.t = t;
    world.restart (world.x, world.z, world.heading);
    world.odometer = odometer;
}

bool TitanDrive::buildGl()
{
    if (rendering)
        return rendering->build();
    world.build();
    unbuiltReason = "the titan scene is not drawn by this build";
    return false;
}

std::string TitanDrive::glError() const
{
    return rendering ? rendering->error() : unbuiltReason;
}

void TitanDrive::releaseGl()
{
    if (rendering)
        rendering->release();
}

void TitanDrive::render (int width, int height, unsigned target, int x, int y, float scale)
{
    if (rendering)
        rendering->render (width, height, target, x, y, scale);
}

float TitanDrive::frameMs() const
{
    return rendering ? rendering->frameMs() : -1.0f;
}

bool TitanDrive::readPixels (std::vector<uint8_t>& rgba, int& width, int& height)
{
    return rendering && rendering->readPixels (rgba, width, height);
}

int TitanDrive::viewWidth() const
{
    return rendering ? rendering->viewWidth() : 0;
}

int TitanDrive::viewHeight() const
{
    return rendering ? rendering->viewHeight() : 0;
}

void TitanDrive::setDraws (int draws)
{
    // Kept even without a rendering, so draws() still answers the clamped count.
    drawsPerFrame = std::clamp (draws, 1, 16);
    if (rendering)
        rendering->setDraws (drawsPerFrame);
}
} // namespace tonewell::copperwren
