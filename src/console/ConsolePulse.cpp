#include "console/ConsolePulse.h"

namespace tonewell::face
{
ConsolePulse::~ConsolePulse()
{
    stopTimer();
}

void ConsolePulse::timerCallback()
{
    if (onTick)
        onTick();
}
} // namespace tonewell::face
