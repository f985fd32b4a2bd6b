#include "processor/AmpProcessor.h"

namespace tonewell
{
void AmpProcessor::prepareOutputStages()
{
}

void AmpProcessor::runOutputStages (Piece&) noexcept
{
}
} // namespace tonewell
