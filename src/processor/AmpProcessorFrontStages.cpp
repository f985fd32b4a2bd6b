/*
 * Front stages prepare nothing and leave the Piece as received.
 */
#include "processor/AmpProcessor.h"

namespace tonewell
{
void AmpProcessor::prepareFrontStages()
{
}

void AmpProcessor::runFrontStages (Piece&) noexcept
{
}
} // namespace tonewell
