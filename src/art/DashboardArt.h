#pragma once

#include "art/ArtSet.h"
#include "face/DashboardGeometry.h"

// The art of the three dashboard amps: the dashboard at twice the design stage and the
// control sprites at twice their stage boxes, in each product's own metals and lights.
namespace tonewell::art
{
std::vector<ArtPiece> dashboardArt (const face::DashboardGeometry& geometry);
} // namespace tonewell::art
