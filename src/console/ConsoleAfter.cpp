/*
 * Runs onTick once, stopping the timer first so the callback may restart it.
 */
#include "console/ConsoleAfter.h"

namespace tonewell::face
{
ConsoleAfter::~ConsoleAfter()
{
    stopTimer();
}

void ConsoleAfter::timerCallback()
{
    stopTimer();
    if (onTick)
        onTick();
}
} // namespace tonewell::face
