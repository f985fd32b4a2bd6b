/*
 * Creates the processor for a code and runs audio through it, preparing it when needed.
 */
#include "products/ProductInstance.h"

#include "products/ProductRegistry.h"

namespace tonewell::products
{
ProductInstance::ProductInstance (const char* code)
    : ownedProcessor (createForCode (code, juce::AudioProcessor::wrapperType_Undefined))
{
}
} // namespace tonewell::products

namespace tonewell::products
{
bool ProductInstance::process (float* left, float* right, int numSamples, double sampleRate)
{
    // The negated comparison also rejects a NaN rate.
    if (left == nullptr || right == nullptr || numSamples <= 0 || ! (sampleRate > 0.0))
        return false;

    auto& p = *ownedProcessor;
    // After 48000 Hz and 512 samples, a block of 256 runs as it is; one of 1024 prepares again.
    if (sampleRate != preparedRate || numSamples > preparedBlock)
    {
        p.setPlayConfigDetails (2, 2, sampleRate, numSamples);
        p.prepareToPlay (sampleRate, numSamples);
        preparedRate = sampleRate;
        preparedBlock = numSamples;
    }

    float* channels[] = { left, right };
    // Wraps the caller's arrays without copying, so the output overwrites the input.
    juce::AudioBuffer<float> buffer (channels, 2, numSamples);
    p.processBlock (buffer, noMidi);
    return true;
}
} // namespace tonewell::products
