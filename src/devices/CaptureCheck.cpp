/*
 * Test-loads a capture from memory by building its first network, then checks in turn that it
 * exists, is mono and has an accepted sample rate; the first failed check supplies the text.
 */
#include "devices/CaptureCheck.h"

#include "devices/ModelBuilder.h"
#include "devices/NamStage.h"

#include <memory>

namespace vardo::nam
{
std::string captureProblem (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return "is empty or cannot be read";
    try
    {
        std::unique_ptr<::nam::DSP> networks[2];
        detail::ModelInfo info;
        if (detail::buildNetworks (data, size, 1, networks, info) < 1 || networks[0] == nullptr)
            return "is damaged or not a capture";
        if (networks[0]->NumInputChannels() != 1 || networks[0]->NumOutputChannels() != 1)
            return "is not a mono capture";
        if (! NamStage::acceptsModelRate (networks[0]->GetExpectedSampleRate()))
            return "was captured at a sample rate other than 48 kHz";
    }
    catch (...)
    {
        // Exceptions from parsing or building end here as an answer.
        return "is damaged or not a capture";
    }
    return {};
}
} // namespace vardo::nam
