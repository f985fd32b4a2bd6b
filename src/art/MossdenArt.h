#pragma once

#include "art/ArtSet.h"

// The Mossden cockpit: the cockpit at twice the design stage, its control sprites, the
// guard's three states and one night sky per channel.
namespace tonewell::art
{
std::vector<ArtPiece> mossdenArt();
} // namespace tonewell::art
