/*
 * Back stages and post-cabinet effects prepare nothing and leave the Piece untouched.
 */
#include "processor/AmpProcessor.h"

namespace tonewell
{
void AmpProcessor::prepareBackStages()
{
}

void AmpProcessor::runBackStages (Piece&) noexcept
{
}
void AmpProcessor::runPostCabinetEffects (Piece&) noexcept
{
}
} // namespace tonewell
