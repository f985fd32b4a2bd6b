/*
 * Gives worlds do-nothing defaults for optional controls; unless overridden, cue() answers false
 * and hitTest() accepts every point.
 */
#include "worlds/Drive.h"

namespace tonewell::brasslark
{
Drive::~Drive() = default;

void Drive::setHold (bool) {}
void Drive::setWipers (int) {}
void Drive::setLights (bool, bool) {}
void Drive::setAux (float) {}
void Drive::setClock (double, double) {}
bool Drive::cue() const { return false; }
void Drive::setLive (bool) {}
bool Drive::hitTest (float, float) const { return true; }
} // namespace tonewell::brasslark
