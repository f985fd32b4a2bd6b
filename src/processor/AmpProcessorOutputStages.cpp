/*
 * Cabinet and output stages leave the Piece unaltered and prepare nothing.
 */
#include "processor/AmpProcessor.h"

namespace tonewell
{
void AmpProcessor::prepareOutputStages()
{
}

void AmpProcessor::runCabinetStage (Piece&) noexcept
{
}

void AmpProcessor::runOutputStages (Piece&) noexcept
{
}
} // namespace tonewell
